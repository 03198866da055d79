/*
 * Turns a parsed infer command line into requests and starts the table study. Construction
 * declares the subcommand on the parent and lets the option groups attach their options to it; the
 * parse then fills them, so run() has to come after it. There take() gathers and checks the
 * values, and the first fault ends the run with a message on standard error and the usage status.
 * Otherwise the thread budget is set and the study's own status is returned.
 */
#include "cli/infer_command.hpp"

#include <cstdio>

#include "cli/command_help.hpp"
#include "common/exit_status.hpp"
#include "common/shown_text.hpp"
#include "common/thread_budget.hpp"
#include "inference/option_table.hpp"
#include "inference/table_run.hpp"

namespace grnlp {

namespace {

constexpr const char* kDescription =
    "Infers a signed gene regulatory network from tables by linear programming: every gene's level (steady\n"
    "states) or rate of change (time courses) is explained by the regulators' levels, each gene's strengths\n"
    "minimising its absolute fitting errors plus the penalty weight times their absolute sizes. The files given\n"
    "decide the mode: --time-series, or --expression with --samples, gives time courses; --expression alone\n"
    "gives steady states.";

constexpr const char* kFooter =
    "Examples:\n"
    "  grnlp infer --expression levels.tsv --tfs tfs.txt --edges edges.tsv\n"
    "  grnlp infer --time-series courses.tsv --intercept --stability 100 --subsample-intervals\n"
    "  zcat levels.tsv.gz | grnlp infer --expression - > edges.tsv\n"
    "\n"
    "Defaults:\n"
    "  every gene a regulator and a target; each gene's weight 0.2 x its lambda_max; genes in rows and samples in\n"
    "  columns of --expression, unless a TF list, target list, sample sheet or perturbation table names them on\n"
    "  the other axis (then the run stops and says to give --samples-in-rows); the edge list on standard output.\n"
    "  With no modelling option (a weight, a path, the terms of the fit, the phases, the course ensemble, the\n"
    "  covariates, penalty factors or knockout factors), the recommended setting runs:\n"
    "    time courses:  --intercept --self-term free --perturbed-until auto --course-ensemble\n"
    "    steady states: --intercept\n"
    "  Any modelling option given: only the options given, each with its own default.\n"
    "\n"
    "Files:\n"
    "  A table option given - reads standard input (one of them); --edges -, --matrix - or --dot - writes that\n"
    "  output to standard output in place of the edge list. The edge list is tab-separated with the header\n"
    "  regulator, target, strength, sign, score (the scaled size edges are ranked by) and the evidence columns;\n"
    "  a one-line summary goes to standard error.\n"
    "\n"
    "Exit status:\n"
    "  0  an optimal network was written\n"
    "  1  a fault in a table, memory the run cannot get, writing a file, or running dot\n"
    "  2  a usage error on the command line\n"
    "  3  the run finished, but the network is not an optimal solution";

// The last line feed and the one make_usage adds leave an empty line before the description.
constexpr const char* kUsage =
    "Usage: grnlp infer --expression FILE [--samples FILE] [OPTIONS]\n"
    "       grnlp infer --time-series FILE [OPTIONS]\n";

// The parent owns the returned subcommand, so the pointer is valid only as long as the parent
// lives.
CLI::App* declared_app(CLI::App& parent) {
  CLI::App* app = parent.add_subcommand("infer", "Infer a network from an expression matrix or time courses");
  set_help(*app, kUsage, kDescription, kFooter);
  return app;
}

// Needs at least one positional argument, and names only the first.
std::string positional_fault(const std::vector<std::string>& positional) {
  const std::string shown = common::shown_text(positional.front());
  return "'" + shown + "' is not an option: give the expression matrix as --expression " + shown +
         " (or the time courses as --time-series " + shown + ") and a weight as --lambda X";
}

}  // namespace

// app_ is declared before the option groups in the class, so it is set by the time they receive
// *app_; moving it below them would hand them an uninitialised pointer. One of the groups has to
// declare --per-gene, as get_option throws for an unknown name.
InferCommand::InferCommand(CLI::App& parent)
    : app_(declared_app(parent)), export_options_(*app_), per_gene_options_(*app_), table_options_(*app_) {
  // The tables always solve one program per gene.
  app_->remove_option(app_->get_option("--per-gene"));
  // Collects stray arguments so that take() can refuse them with a hint in place of the parser's
  // general error. The empty group name keeps the entry out of the help.
  app_->add_option("arguments", positional_)->group("");
}

std::string InferCommand::take(inference::TableRequest& request, netexport::ExportRequest& exports,
                               common::PerGeneRequest& parallel) const {
  // Comes before the check for levels: "grnlp infer levels.tsv" has no level source either, but is
  // answered with "--expression levels.tsv" rather than the general request for levels.
  if (!positional_.empty()) return positional_fault(positional_);
  if (!table_options_.has_levels()) return "give the levels: --expression FILE or --time-series FILE";
  if (std::string fault = export_options_.take(exports); !fault.empty()) return fault;
  if (std::string fault = per_gene_options_.take(parallel); !fault.empty()) return fault;
  if (std::string fault = table_options_.take(request, exports); !fault.empty()) return fault;
  // Last, because the comparison needs the output files in exports and the input files in request,
  // which the calls above fill in. Its text, empty without a clash, becomes the result.
  return netexport::clashing_files(exports, table_options_.input_files(request));
}

int InferCommand::run() const {
  inference::TableRequest request;
  netexport::ExportRequest exports;
  common::PerGeneRequest parallel;
  // After a fault the requests may be only partly filled; they are dropped here unused.
  if (const std::string fault = take(request, exports, parallel); !fault.empty()) {
    std::fprintf(stderr, "grnlp infer: %s\nTry 'grnlp infer --help' for more information.\n", fault.c_str());
    return common::kStatusUsage;
  }
  // Set ahead of the study so that the limit is in place when its work starts.
  common::set_thread_budget(parallel.threads);
  return inference::run_table_study("grnlp", request, exports);
}

}  // namespace grnlp
