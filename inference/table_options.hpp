// The command-line options of the table path, declared from the option table
// (option_table.hpp: names, values, bounds, defaults, help) the same way in
// both programs. A program takes the table path when --expression is given
// (and, in quarn, --time-series); it then reads no fixed-layout file and
// writes none of its fixed-name files.
//
// Inputs (tables/load_study.hpp): --expression, --samples-in-rows, --samples
// and --time-series (quarn), --tfs, --targets, --penalty-factors,
// --covariates, --log2, and the perturbation tables --knockouts,
// --knockdowns, --wildtype, whose evidence (evidence/) ranks the edges
// together with the fit.
// The model (model/fit_options.hpp): --lambda or --lambda-ratio, not both,
// or a weight path (model/path_fit.hpp, TableRequest::path) with
// --lambda-path, --select or --stability and their settings; --intercept,
// --scale; in quarn --self-term, --self-edges, --perturbed-until
// (model/phase_covariates.hpp) and --course-ensemble
// (evidence/course_ensemble.hpp).
// Output: --matrix FILE, the network as a matrix (netexport/network_matrix.hpp);
// --edges-top N or --all-edges, the rows of the edge list written.
// The edge list, the drawings, --threshold and --threads are the programs'
// own shared options (netexport/export_options.hpp,
// common/per_gene_options.hpp).
//
// Counts and seeds are digits only (common/count.hpp); a decimal is complete
// and finite, a leading plus allowed, a negative zero taken as zero.
#pragma once

#include <CLI/CLI.hpp>
#include <deque>
#include <string>
#include <vector>

#include "inference/option_check.hpp"
#include "inference/option_table.hpp"
#include "netexport/exports.hpp"

namespace inference {

class TableOptions {
 public:
  // Declares the options of `program` on `app`, which must outlive this
  // object.
  TableOptions(CLI::App& app, Program program);

  // After a successful parse: whether the table path was asked for.
  bool table_path() const;
  // After a successful parse: the first table option given, for the usage
  // error of a table option on the fixed-layout path; empty when none was.
  std::string first_given() const;

  // After a successful parse, on the table path: fills `request` and the
  // matrix file of `exports` (check_options). Returns the usage fault, or an
  // empty text.
  std::string take(TableRequest& request, netexport::ExportRequest& exports) const;

  // The input files named, under the names a clash message uses for them.
  std::vector<netexport::OwnFile> input_files(const TableRequest& request) const;

 private:
  // One declared option and the text or flag that CLI11 fills in place.
  struct Declared {
    const OptionDefinition* definition = nullptr;
    CLI::Option* option = nullptr;
    std::string text;
    bool flag = false;
  };

  bool given(OptionId id) const;

  Program program_;
  std::deque<Declared> declared_;  // in the table's order; a deque keeps each entry in place
};

}  // namespace inference
