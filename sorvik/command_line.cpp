/*
 * Turns the program's arguments into a CommandLine or throws a Failure with the usage status.
 * CLI11 sorts the arguments into local strings, and the checks after the parse convert them and
 * fill the result. Help and version requests return early with only their text set. The check for
 * clashing files comes last, because it needs the name of every file the run uses.
 */
#include "sorvik/command_line.hpp"

#include <CLI/CLI.hpp>
#include <memory>
#include <vector>

#include "common/per_gene_options.hpp"
#include "inference/table_options.hpp"
#include "netexport/export_options.hpp"
#include "sorvik/failure.hpp"
#include "sorvik/run_files.hpp"
#include "sorvik/text_tokens.hpp"

namespace sorvik {

namespace {

constexpr const char* kUsage =
    "usage: sorvik EXPRESSION_FILE PENALTY_WEIGHT\n"
    "Try 'sorvik --help' for the options.";

constexpr const char* kDescription =
    "sorvik infers a signed gene regulatory network from steady-state samples by linear programming: every gene's\n"
    "level is explained by the TF levels of the sample, and the strengths minimise the absolute fitting errors plus\n"
    "PENALTY_WEIGHT times the absolute strengths. It writes the model TRN.lp, runs GLPK's glpsol on it, reads its\n"
    "report TRN.out, prints the network and writes it to TRN.dat, all in the working directory.";

constexpr const char* kFooter =
    "Files:\n"
    "  EXPRESSION_FILE  read: free text, gene count, free text, TF count, free text, sample count (first token of\n"
    "                   lines 2, 4, 6), free text, one row per gene, free text, one row per TF\n"
    "  TRN.lp           written: the linear program in CPLEX LP format\n"
    "  TRN.out          written by glpsol: its solution report\n"
    "  TRN.dat          written: one line per gene, each TF's strength as %f followed by a tab\n"
    "  the files of --edges, --dot and --svg are written after TRN.dat, only when a network was made.\n"
    "  The edge list is tab-separated with the header regulator, target, strength, sign (+1 activation,\n"
    "  -1 repression), ranked by |strength|, largest first. The drawing has an arrow from TF to gene per edge:\n"
    "  red for activation, blue with a bar for repression.\n"
    "  Steady states in a table (an expression matrix of genes and samples): see 'grnlp infer --help'.\n"
    "\n"
    "Exit status:\n"
    "  0  an optimal network was printed and written\n"
    "  1  a fault in the data, names file or a table, in a file written, in glpsol or in dot\n"
    "  2  a usage error on the command line\n"
    "  3  the run finished, but the network is not an optimal solution";

// CLI11 would write the two arguments as optional ones; both are required.
class Formatter : public CLI::Formatter {
 public:
  // The usage is a fixed text that ignores what is registered on the app, so a change to the
  // arguments has to be made here and in kUsage as well.
  std::string make_usage(const CLI::App*, std::string) const override {
    return "Usage: sorvik [OPTIONS] EXPRESSION_FILE PENALTY_WEIGHT\n";
  }
};

// Edits the text that CLI11 renders. The insertion relies on the first line being the one-line
// usage from Formatter. The loop searches from the start after each erasure, so longer runs shrink
// too: four line breaks in a row become three, then two, which is one empty line.
std::string help_text(const CLI::App& app) {
  std::string help = app.help();
  // The usage lines first, then what the program does.
  help.insert(help.find('\n') + 1, std::string("\n") + kDescription + "\n");
  // The hidden group of surplus arguments leaves an empty line of its own.
  for (std::size_t at; (at = help.find("\n\n\n")) != std::string::npos;) help.erase(at, 1);
  return help;
}

// Being noreturn, it lets callers go on after a failed test without an else branch, as
// penalty_weight does when it dereferences its optional.
[[noreturn]] void usage_error(const std::string& fault) { throw Failure(kStatusUsage, fault + "\n" + kUsage); }

// The range test lets "-0" through, since -0.0 is not less than 0.0; the addition at the end then
// clears its sign. The parse must be tested first, as an empty optional has no value to compare.
double penalty_weight(const std::string& weight_text) {
  const auto weight = parse_real(weight_text);
  if (!weight) usage_error("the penalty weight '" + weight_text + "' is not a finite decimal number");
  if (*weight < 0.0) usage_error("the penalty weight " + weight_text + " is negative");
  // Adding zero turns a negative zero into zero, which the model writes as 0.000000.
  return *weight + 0.0;
}

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv) {
  CLI::App app("", "sorvik");
  app.footer(kFooter);
  app.formatter(std::make_shared<Formatter>());
  // This sets the width on the formatter installed just above; called before that line, it would
  // change the one being replaced.
  app.get_formatter()->column_width(22);
  app.set_version_flag("--version", std::string("sorvik ") + GRN_VERSION, "Print the program's version and exit");
  app.set_help_flag("-h,--help", "Print this help and exit");

  // The weight is kept as text so that penalty_weight, not CLI11's own conversion, decides what
  // counts as a number and words the fault.
  std::string expression_file, weight_text, names_file;
  std::vector<std::string> extra;
  auto* file_option = app.add_option("EXPRESSION_FILE", expression_file, "The expression data file")->type_name("");
  auto* weight_option =
      app.add_option("PENALTY_WEIGHT", weight_text, "The cost of every unit of strength, a decimal number >= 0")
          ->type_name("");
  // Arguments beyond the two, kept to be refused with their own message.
  app.add_option("extra", extra)->group("");
  // This object and per_gene_options below are built on the app before the parse and asked for
  // their values with take() after it, so both have to live until then.
  const netexport::ExportOptions export_options(app);
  auto* names_option =
      app.add_option("--names", names_file,
                     "Gene names, then TF names, one per line, for the network files (default gene<i>, tf<j>)")
          ->type_name("FILE");
  const common::PerGeneOptions per_gene_options(app);

  // The raw arguments are searched before CLI11 sees them, which would otherwise reject a table
  // option as unknown. A table option found here is therefore an error even when --help is also
  // given.
  if (const std::string table_option = inference::table_option_among(argc, argv); !table_option.empty()) {
    usage_error(table_option + " is an option of the tables: use grnlp infer (see 'grnlp infer --help')");
  }
  CommandLine line;
  // CLI11 reports help and version requests as exceptions derived from ParseError, so their
  // handlers must stand before the general one, or both requests would end as usage errors.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    line.text_only = help_text(app);
    return line;
  } catch (const CLI::CallForVersion& version) {
    line.text_only = std::string(version.what()) + "\n";
    return line;
  } catch (const CLI::ParseError& error) {
    usage_error(error.what());
  }

  // Neither argument is marked as required in CLI11, so a missing one is caught here with its own
  // message. Positional arguments fill in order: without the first there is no second, hence the
  // message names both.
  if (file_option->count() == 0) usage_error("missing the expression data file and the penalty weight");
  if (weight_option->count() == 0) usage_error("missing the penalty weight");
  if (!extra.empty()) usage_error("too many arguments");
  line.expression_file = expression_file;
  line.penalty_weight = penalty_weight(weight_text);

  // take() fills the request passed to it and returns the fault as text, empty when there is none.
  const std::string export_fault = export_options.take(line.exports);
  if (!export_fault.empty()) usage_error(export_fault);
  // The count tells an option given with an empty name from one not given at all; the string is
  // empty in both cases.
  if (names_option->count() > 0) {
    if (names_file.empty()) usage_error("--names needs a file name");
    line.names_file = names_file;
  }
  const std::string parallel_fault = per_gene_options.take(line.parallel);
  if (!parallel_fault.empty()) usage_error(parallel_fault);

  // These are the files the run itself reads or writes, each paired with a description. An export
  // to one of them would overwrite input or results, so it is refused before the command line is
  // returned.
  std::vector<netexport::OwnFile> own_files = {{"the data file " + expression_file, expression_file},
                                               {std::string("the model file ") + kModelFile, kModelFile},
                                               {std::string("the solver's report ") + kReportFile, kReportFile},
                                               {std::string("the network file ") + kNetworkFile, kNetworkFile}};
  if (line.names_file) own_files.push_back({"the names file " + names_file, names_file});
  const std::string clash = netexport::clashing_files(line.exports, own_files);
  if (!clash.empty()) usage_error(clash);
  return line;
}

}  // namespace sorvik
