// Seeded penalised L1 programs of many shapes for the tests of the dual
// method: a response driven by a few of the columns plus noise, penalised
// columns with random factors, optional free columns (an intercept and, when
// collinear, one indicator per group of rows, which sum to the intercept),
// optional zeros in the penalised columns and optional ties (values drawn
// from a few levels). The penalties are a ratio of the largest |x_j' sign(y)|
// over the penalised columns, times each column's factor.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace l1_cases {

struct Shape {
  const char* name;
  std::uint32_t seed;
  std::size_t rows;
  std::size_t penalised;
  std::size_t free = 0;         // free columns, the first an intercept
  bool collinear_free = false;  // the free columns after the intercept are group indicators
  double zero_fraction = 0;     // of the penalised columns' entries
  int tie_levels = 0;           // 0: continuous values
  double ratio = 0.2;           // penalty weight over the largest |x_j' sign(y)|
};

struct Program {
  std::vector<double> response;
  std::vector<std::vector<double>> values;  // per column, free columns first
  std::vector<double> scales;
  std::vector<double> factors;  // 0 for a free column
  double weight = 0;            // penalty_j = weight x factor_j
  std::size_t free = 0;

  std::size_t cols() const { return values.size(); }
  double penalty(std::size_t j) const { return weight * factors[j]; }
};

inline Program generate(const Shape& shape) {
  std::mt19937_64 random(shape.seed);
  std::uniform_real_distribution<double> level(-1.0, 1.0);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> tie(0, std::max(shape.tie_levels - 1, 0));
  Program p;
  const std::size_t n = shape.rows;
  p.free = shape.free;
  for (std::size_t f = 0; f < shape.free; ++f) {
    std::vector<double> column(n, 1.0);
    if (f > 0) {
      const std::size_t groups = shape.collinear_free ? shape.free - 1 : 0;
      for (std::size_t r = 0; r < n; ++r) column[r] = groups > 0 ? (r % groups == f - 1 ? 1.0 : 0.0) : level(random);
    }
    p.values.push_back(column);
    p.scales.push_back(1.0);
    p.factors.push_back(0.0);
  }
  for (std::size_t j = 0; j < shape.penalised; ++j) {
    std::vector<double> column(n);
    for (double& v : column) {
      v = shape.tie_levels > 0 ? static_cast<double>(tie(random)) : level(random);
      if (unit(random) < shape.zero_fraction) v = 0;
    }
    p.values.push_back(column);
    p.scales.push_back(0.5 + unit(random));
    p.factors.push_back(0.5 + unit(random));
  }
  p.response.assign(n, 0.0);
  const std::size_t drivers = std::min<std::size_t>(3, shape.penalised);
  for (std::size_t r = 0; r < n; ++r) {
    double y = shape.free > 0 ? 0.5 : 0.0;
    for (std::size_t d = 0; d < drivers; ++d) y += (d % 2 == 0 ? 1.0 : -0.7) * p.values[shape.free + d][r];
    y += 0.3 * level(random);
    p.response[r] = shape.tie_levels > 0 ? std::round(y * 2) / 2 : y;
  }
  double largest = 0;
  for (std::size_t j = shape.free; j < p.cols(); ++j) {
    double sum = 0;
    for (std::size_t r = 0; r < n; ++r) sum += (p.response[r] >= 0 ? 1.0 : -1.0) * p.values[j][r] * p.scales[j];
    largest = std::max(largest, std::fabs(sum) / p.factors[j]);
  }
  p.weight = shape.ratio * largest;
  return p;
}

// The shapes the comparisons run on: R from 1 to 2,000, J from 1 to 200.
inline std::vector<Shape> shapes() {
  return {
      {"one row, one column", 1, 1, 1},
      {"one row, five columns, intercept", 2, 1, 5, 1},
      {"fewer rows than columns", 3, 8, 20, 1},
      {"square", 4, 30, 30},
      {"tall, no free column", 5, 200, 10},
      {"tall, intercept and covariates", 6, 300, 15, 3},
      {"collinear free columns", 7, 120, 12, 4, true},
      {"collinear free columns, sparse", 8, 150, 20, 5, true, 0.7},
      {"sparse columns", 9, 400, 30, 1, false, 0.9},
      {"tied values", 10, 200, 10, 1, false, 0, 3},
      {"tied values, collinear", 11, 90, 8, 4, true, 0.3, 2},
      {"pure least absolute deviations", 12, 150, 8, 1, false, 0, 0, 0.0},
      {"empty model", 13, 150, 8, 1, false, 0, 0, 50.0},
      {"small weight", 14, 250, 25, 1, false, 0, 0, 0.01},
      {"many columns", 15, 300, 200, 1},
      {"long", 16, 2000, 30, 1},
      {"long and wide", 17, 1000, 100, 2, true},
  };
}

// The first `count` columns of `dense` as their non-zeros and rows, the
// compressed form a column may take.
struct CompressedColumns {
  std::vector<std::vector<double>> values;
  std::vector<std::vector<std::uint32_t>> rows;
};

inline CompressedColumns compressed_columns(const std::vector<std::vector<double>>& dense, std::size_t count) {
  CompressedColumns out;
  out.values.resize(count);
  out.rows.resize(count);
  for (std::size_t j = 0; j < count; ++j) {
    for (std::size_t r = 0; r < dense[j].size(); ++r) {
      if (dense[j][r] == 0) continue;
      out.values[j].push_back(dense[j][r]);
      out.rows[j].push_back(static_cast<std::uint32_t>(r));
    }
  }
  return out;
}

}  // namespace l1_cases
