// A small time-course study for the readings' tests: levels[gene][course][t]
// at times 0, 1, 2, ... of courses named a, b, c, ..., genes g0, g1, ...,
// every gene a regulator and a target.
#pragma once

#include <string>
#include <vector>

#include "model/study_data.hpp"

namespace testing_support {

inline model::StudyData course_study(const std::vector<std::vector<std::vector<double>>>& levels) {
  model::StudyData study;
  for (std::size_t g = 0; g < levels.size(); ++g) {
    std::string name = "g";
    name += std::to_string(g);  // appended: GCC 12 warns, wrongly, on "g" + std::to_string(g)
    study.levels.genes.push_back(name);
    study.regulators.push_back(g);
    study.targets.push_back(g);
  }
  const std::size_t courses = levels.empty() ? 0 : levels.front().size();
  for (std::size_t c = 0; c < courses; ++c) {
    model::TimeSeries course{std::string(1, static_cast<char>('a' + c)), {}, {}};
    for (std::size_t t = 0; t < levels.front()[c].size(); ++t) {
      course.samples.push_back(study.levels.samples.size());
      course.times.push_back(static_cast<double>(t));
      study.levels.samples.push_back(course.name + std::to_string(t));
    }
    study.series.push_back(course);
  }
  for (const auto& gene : levels)
    for (const auto& course : gene) study.levels.values.insert(study.levels.values.end(), course.begin(), course.end());
  return study;
}

}  // namespace testing_support
