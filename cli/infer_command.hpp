// `grnlp infer`: the network of the tables, by the per-gene model.
//
//   grnlp infer --expression FILE [--samples FILE] [OPTIONS]
//   grnlp infer --time-series FILE [OPTIONS]
//
// The tables' and the model's options (inference/table_options.hpp), the
// network files and --threshold (netexport/export_options.hpp) and
// --threads (common/per_gene_options.hpp). The run (inference/table_run.hpp)
// writes the edge list to standard output unless --edges names a file, and
// a summary to standard error. A command line without a level source, a
// positional argument, a bad value or a clash of files is a usage error.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "common/per_gene_options.hpp"
#include "inference/table_options.hpp"
#include "netexport/export_options.hpp"

namespace grnlp {

class InferCommand {
 public:
  // Declares the subcommand on `parent`, which must outlive this object.
  explicit InferCommand(CLI::App& parent);

  CLI::App& app() { return *app_; }

  // After a successful parse of the subcommand: the run's exit status, or
  // the status and message of a usage error.
  int run() const;

 private:
  // The usage fault of the parsed command line, or an empty text; fills
  // the request.
  std::string take(inference::TableRequest& request, netexport::ExportRequest& exports,
                   common::PerGeneRequest& parallel) const;

  CLI::App* app_;
  std::vector<std::string> positional_;  // refused, with how to give the tables
  netexport::ExportOptions export_options_;
  common::PerGeneOptions per_gene_options_;
  inference::TableOptions table_options_;
};

}  // namespace grnlp
