// The two input files of a synthetic problem: quarn's input.txt and sorvik's
// expression data file.
//
// input.txt: captions, the penalty weight, log flag 0 (levels as written),
// the data-set capacity (the number of data sets), the gene and TF counts and
// names (g1.., tf1..), then one block per time course and the END line.
// Gene rows and TF rows hold one value per time point.
//
// Expression data file: a caption, the gene count, a caption, the TF count,
// a caption, the sample count, a caption, one row per gene, a caption, one
// row per TF.
//
// Levels are written with six decimals ("%.6f") and time points with "%.6g";
// the values held by the problem are already rounded to that form. Both
// writers throw std::runtime_error naming the file when it cannot be written.
#pragma once

#include <string>
#include <vector>

#include "bench/synthetic_problem.hpp"

namespace bench {

void write_quarn_input(const std::string& path, double penalty_weight, const std::vector<TimeCourse>& courses,
                       int genes, int tfs);

// The time courses as the table path reads them, in `dir`: timeseries.tsv
// (the time-series layout: Time, g1.., tf1.., one row per time point, an
// empty line between courses; levels as in input.txt), tfs.txt (tf1..) and
// targets.txt (g1..), so that the table run fits the very programs of
// input.txt.
void write_time_course_tables(const std::string& dir, const std::vector<TimeCourse>& courses);

void write_expression_file(const std::string& path, const SteadyStateSamples& samples);

}  // namespace bench
