/*
 * Turns time courses into rows of slopes and TF levels, one for each gene and interval, and passes
 * them to the shared LP writer.
 */
#include "bench/quarn_lp_file.hpp"

#include <utility>

namespace bench {

fitting::FittingProgram fitting_program(double penalty_weight, const std::vector<TimeCourse>& courses) {
  fitting::FittingProgram program;
  program.genes = courses.empty() ? 0 : courses.front().gene_levels.rows;
  program.tfs = courses.empty() ? 0 : courses.front().tf_levels.rows;
  program.penalty = penalty_weight;
  for (const TimeCourse& course : courses) {
    // A course with fewer than two points has no interval and adds no rows.
    const int intervals = static_cast<int>(course.times.size()) - 1;
    for (int i = 0; i < program.genes; ++i) {
      for (int t = 0; t < intervals; ++t) {
        fitting::FittingRow row;
        row.gene = i + 1;
        row.slope =
            (course.gene_levels.at(i, t + 1) - course.gene_levels.at(i, t)) / (course.times[t + 1] - course.times[t]);
        // Levels are taken at t, the start of the interval, not t + 1. Rows are appended in loop
        // order: with 2 genes and 3 intervals, the second gene's last interval is the course's
        // sixth row.
        for (int j = 0; j < program.tfs; ++j) row.levels.push_back(course.tf_levels.at(j, t));
        program.rows.push_back(std::move(row));
      }
    }
  }
  return program;
}

void write_quarn_lp(const std::string& path, double penalty_weight, const std::vector<TimeCourse>& courses) {
  fitting::write_lp_file(fitting_program(penalty_weight, courses), path);
}

}  // namespace bench
