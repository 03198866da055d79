/*
 * Turns the command line into a ParsedOptions value without printing or exiting: help, version and
 * usage errors come back as a status and a message for the caller to write. The option groups
 * register themselves with the parser first, and their values are taken and checked only after a
 * successful parse. The first fault found ends the work, so one message is reported at a time.
 */
#include "quarn/driver/options.hpp"

#include <CLI/CLI.hpp>

#include "common/exit_status.hpp"
#include "common/per_gene_options.hpp"
#include "inference/table_options.hpp"
#include "netexport/export_options.hpp"

namespace quarn {

namespace {

// Kept out of the parser's own description, since parse_options places it below the usage line.
constexpr const char* kDescription =
    "quarn infers a signed gene regulatory network from the time courses in input.txt by linear programming:\n"
    "every gene's rate of change is explained by the TF levels, and the strengths minimise the absolute fitting\n"
    "errors plus the penalty weight times the absolute strengths. With no option it reads input.txt, prints its\n"
    "report and writes TRN.dat, all in the working directory.";

constexpr const char* kFooter =
    "Files:\n"
    "  input.txt   read: penalty weight, log flag, data-set capacity, gene and TF names, time courses, END line\n"
    "  TRN.dat     written: one line per gene, one 25-character field per TF\n"
    "  the files of --edges, --dot and --svg are written after TRN.dat, only when a network was made.\n"
    "  Names are those of input.txt without trailing blanks. The edge list is tab-separated with the header\n"
    "  regulator, target, strength, sign (+1 activation, -1 repression), ranked by |strength|, largest first.\n"
    "  The drawing has an arrow from TF to gene per edge: red for activation, blue with a bar for repression.\n"
    "  Time courses in tables (a time-series file, or a matrix and its sample sheet): see 'grnlp infer --help'.\n"
    "\n"
    "Exit status:\n"
    "  0  an optimal network was printed and written\n"
    "  1  a fault in input.txt or a table, memory the run cannot get, writing a file, or running dot\n"
    "  2  a usage error on the command line\n"
    "  3  the run finished, but the network is not an optimal solution";

constexpr const char* kTryHelp = "Try 'quarn --help' for more information.";

ParsedOptions usage_error(const std::string& fault) {
  ParsedOptions parsed;
  parsed.exit_status = common::kStatusUsage;
  parsed.message = "quarn: " + fault + "\n" + kTryHelp + "\n";
  return parsed;
}

}  // namespace

ParsedOptions parse_options(int argc, const char* const* argv) {
  CLI::App app("", "quarn");
  app.footer(kFooter);
  app.get_formatter()->column_width(18);
  app.set_version_flag("--version", std::string("quarn ") + GRN_VERSION, "Print the program's version and exit");
  app.set_help_flag("-h,--help", "Print this help and exit");

  const netexport::ExportOptions export_options(app);
  const common::PerGeneOptions per_gene_options(app);

  // Looked for before parsing, so that the user is pointed to the right command instead of getting
  // the parser's own error. It therefore also wins over --help on the same line.
  if (const std::string table_option = inference::table_option_among(argc, argv); !table_option.empty()) {
    return usage_error(table_option + " is an option of the tables: use grnlp infer (see 'grnlp infer --help')");
  }
  ParsedOptions parsed;
  try {
    // CLI11 reports help and version requests as exceptions derived from ParseError, so their
    // handlers must stand before the general one or both would end as usage errors.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    parsed.exit_status = 0;
    // The usage line first, then what the program does.
    std::string help = app.help();
    // The text goes in after the first line feed. Without one, find returns npos, npos + 1 wraps
    // to 0 and the text would go to the front.
    help.insert(help.find('\n') + 1, std::string("\n") + kDescription + "\n");
    parsed.message = help;
    return parsed;
  } catch (const CLI::CallForVersion& version) {
    parsed.exit_status = 0;
    parsed.message = std::string(version.what()) + "\n";
    return parsed;
  } catch (const CLI::ParseError& error) {
    return usage_error(error.what());
  }

  netexport::ExportRequest& exports = parsed.options.exports;
  // An empty string means the values were accepted; otherwise it is the fault's text.
  const std::string export_fault = export_options.take(exports);
  if (!export_fault.empty()) return usage_error(export_fault);
  const std::string parallel_fault = per_gene_options.take(parsed.options.parallel);
  if (!parallel_fault.empty()) return usage_error(parallel_fault);

  // Comes after the exports are taken, because it compares their file names: --edges TRN.dat would
  // otherwise overwrite the network just written.
  const std::string clash = netexport::clashing_files(
      exports, {{"the input file input.txt", "input.txt"}, {"the network file TRN.dat", "TRN.dat"}});
  if (!clash.empty()) return usage_error(clash);
  return parsed;
}

}  // namespace quarn
