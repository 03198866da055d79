/*
 * Scores each regulator of a target by the share of model weight held by the small least-squares
 * models that contain it. The rows of each alternative are cleared of their free terms once, up
 * front; each target then screens its candidates on the first alternative, clears its own level
 * where that is free, and fits every subset from one Gram matrix. The log weights of all
 * alternatives go into a single list and are normalised together, so alternatives compete with
 * each other as well as subsets. Targets run in parallel, each filling only its own column of the
 * result.
 */
#include "evidence/subset_average.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

#include "common/parallel_for.hpp"
#include "common/thread_budget.hpp"
#include "evidence/free_terms.hpp"
#include "evidence/slope_correlation.hpp"
#include "model/design.hpp"

namespace evidence {

namespace {

// One alternative's rows cleared of its free terms, shared by every target.
struct ClearedRows {
  // Held by pointer, so the design keeps its address when the struct is moved into a vector.
  std::unique_ptr<model::SharedDesign> shared;
  std::vector<Vector> basis;
  std::vector<Vector> levels;  // each regulator's level cleared of the basis
};

ClearedRows clear_rows(const model::StudyData& study, const model::FitOptions& options) {
  ClearedRows out;
  out.shared = std::make_unique<model::SharedDesign>(study, options);
  out.basis = free_basis(*out.shared);
  const std::size_t rows = out.shared->row_count();
  out.levels.resize(study.regulators.size());
  for (std::size_t r = 0; r < study.regulators.size(); ++r) {
    // A copy is taken because the clearing works in place.
    out.levels[r].assign(out.shared->regulator_values(r), out.shared->regulator_values(r) + rows);
    clear_free_terms(out.levels[r], out.basis, {});
  }
  return out;
}

// Every subset of {0, ..., k - 1} with at most `largest` members, smallest
// first.
std::vector<std::vector<std::size_t>> subsets(std::size_t k, std::size_t largest) {
  std::vector<std::vector<std::size_t>> out{{}};
  std::vector<std::vector<std::size_t>> last{{}};
  for (std::size_t size = 1; size <= std::min(k, largest); ++size) {
    std::vector<std::vector<std::size_t>> next;
    // Each subset grows only by members above its last one, so it comes up once and in ascending
    // order. For k = 3 and largest = 2 the list is {}, {0}, {1}, {2}, {0,1}, {0,2}, {1,2}.
    for (const auto& s : last)
      for (std::size_t m = s.empty() ? 0 : s.back() + 1; m < k; ++m) {
        next.push_back(s);
        next.back().push_back(m);
      }
    out.insert(out.end(), next.begin(), next.end());
    last = std::move(next);
  }
  return out;
}

// The residual sum of squares of y on the columns S, from their Gram matrix
// G (k x k, row-major), b = Z'y and yy = y'y: yy - b_S' G_S^-1 b_S by a
// Cholesky factor of G_S. Negative when G_S is singular (the model is not
// taken).
double subset_rss(const std::vector<std::size_t>& s, const std::vector<double>& gram, const std::vector<double>& zy,
                  double yy, std::size_t k) {
  const std::size_t m = s.size();
  std::vector<double> l(m * m), v(m);
  double explained = 0;  // |L^-1 b_S|^2
  for (std::size_t i = 0; i < m; ++i) {
    for (std::size_t j = 0; j <= i; ++j) {
      double sum = gram[s[i] * k + s[j]];
      for (std::size_t p = 0; p < j; ++p) sum -= l[i * m + p] * l[j * m + p];
      if (i > j) {
        l[i * m + j] = sum / l[j * m + j];
      } else {
        // What is left of the diagonal is the part of this column that the earlier ones do not
        // explain. A share of 1e-12 or less counts as dependent, which also catches an all-zero
        // column and keeps the square root and the divisions below well defined.
        if (sum <= 1e-12 * gram[s[i] * k + s[i]]) return -1;
        l[i * m + i] = std::sqrt(sum);
      }
    }
    // Forward substitution runs along with the factor: v[i] needs only row i of L and the earlier
    // v, and its square is the drop in the residual sum from adding column i.
    double sum = zy[s[i]];
    for (std::size_t p = 0; p < i; ++p) sum -= l[i * m + p] * v[p];
    v[i] = sum / l[i * m + i];
    explained += v[i] * v[i];
  }
  // The floor keeps a perfect fit, or one rounded below zero, positive, so the caller can take its
  // logarithm and does not mistake it for the singular case.
  return std::max(yy - explained, 1e-14 * yy);
}

// Works through lgamma(n + 1) = ln n!, which avoids large factorials; C(10, 3) = 120 gives about
// 4.79. Needs k <= n.
double log_choose(std::size_t n, std::size_t k) {
  return std::lgamma(static_cast<double>(n) + 1) - std::lgamma(static_cast<double>(k) + 1) -
         std::lgamma(static_cast<double>(n - k) + 1);
}

// The K regulators of target t (not g itself) with the largest screen
// scores, ties by regulator order.
std::vector<std::size_t> screened(const PairScores& screen, std::size_t t, std::size_t count) {
  std::vector<std::size_t> order;
  for (std::size_t r = 0; r < screen.regulators.size(); ++r)
    if (!screen.is_self(r, t)) order.push_back(r);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return screen.at(a, t) > screen.at(b, t); });
  if (order.size() > count) order.resize(count);
  return order;
}

}  // namespace

PairScores subset_average(const std::vector<const model::StudyData*>& alternatives, const model::FitOptions& options,
                          const SubsetAverageOptions& average) {
  if (alternatives.empty()) throw std::invalid_argument("the subset average needs at least one set of free terms");
  if (!(average.penalty > 0)) throw std::invalid_argument("the subset average's penalty must be positive");
  const model::StudyData& first = *alternatives.front();
  std::vector<ClearedRows> cleared;
  for (const model::StudyData* study : alternatives) {
    if (study->regulators != first.regulators || study->targets != first.targets ||
        study->levels.values != first.levels.values || study->series.size() != first.series.size())
      throw std::invalid_argument("the subset average's alternatives must be the same study");
    cleared.push_back(clear_rows(*study, options));
  }
  // The row count and the screen both come from the first alternative and serve all of them, so
  // the order of the alternatives matters to the result.
  const std::size_t rows = cleared.front().shared->row_count();
  const PairScores screen = slope_correlation(first, options);
  PairScores out(first.regulators, first.targets);
  if (rows == 0) return out;
  const double log_rows = std::log(static_cast<double>(rows));

  const unsigned threads = average.threads > 0 ? average.threads : common::thread_budget();
  common::parallel_for(first.targets.size(), threads, [&](std::size_t t) {
    const std::size_t gene = first.targets[t];
    // One candidate list per target for all alternatives, so that a model index means the same
    // regulators in each.
    const std::vector<std::size_t> candidates = screened(screen, t, average.candidates);
    const std::size_t k = candidates.size();
    const std::vector<std::vector<std::size_t>> models = subsets(k, average.largest);
    std::vector<double> log_weight;  // alternative-major, then the models in order
    Vector own, response, level;
    for (const ClearedRows& a : cleared) {
      const bool own_level = a.shared->time_course() && options.self_term == model::SelfTerm::free;
      own.clear();
      if (own_level) {
        a.shared->start_levels(gene, own);
        // The own level is cleared of the basis first, so that clearing by it next removes only
        // what the basis had left.
        clear_free_terms(own, a.basis, {});
      }
      a.shared->response(gene, response);
      clear_free_terms(response, a.basis, own);
      const double yy = dot(response, response);
      if (yy <= 0) return;  // the free terms explain the response: every regulator 0
      std::vector<Vector> z(k);
      for (std::size_t c = 0; c < k; ++c) {
        z[c] = a.levels[candidates[c]];
        // The stored levels are already clear of the basis and shared between targets, so only the
        // target's own level is taken out, on a copy.
        if (own_level) clear_free_terms(z[c], {}, own);
      }
      std::vector<double> gram(k * k), zy(k);
      for (std::size_t i = 0; i < k; ++i) {
        zy[i] = dot(z[i], response);
        for (std::size_t j = 0; j <= i; ++j) gram[i * k + j] = gram[j * k + i] = dot(z[i], z[j]);
      }
      // An own level that the basis explains entirely adds no parameter and is not counted.
      const double free_terms = static_cast<double>(a.basis.size() + (own.empty() || dot(own, own) <= 0 ? 0 : 1));
      for (const std::vector<std::size_t>& s : models) {
        const double rss = subset_rss(s, gram, zy, yy, k);
        if (rss < 0) {
          // A singular model still takes a slot, at weight 0, since the sum at the end finds each
          // model by its position.
          log_weight.push_back(-std::numeric_limits<double>::infinity());
          continue;
        }
        const double n = static_cast<double>(rows);
        const double p = free_terms + static_cast<double>(s.size());
        // With 20 rows and penalty 1.5, each further parameter costs 0.75 ln 20, about 2.25, in
        // log weight. The binomial term splits a size's prior among its subsets: each pair out of
        // 10 candidates gets 1/45.
        log_weight.push_back(-0.5 * (n * std::log(rss / n) + average.penalty * p * log_rows) - log_choose(k, s.size()));
      }
    }
    // The empty subset is never singular, so there is a finite maximum. Subtracting it makes the
    // best weight exp(0) = 1, so the weights cannot all underflow and the total is at least 1.
    const double top = *std::max_element(log_weight.begin(), log_weight.end());
    double total = 0;
    for (double& w : log_weight) total += (w = std::exp(w - top));
    // The remainder recovers the subset whatever the alternative: with 7 models, entry 9 is the
    // second alternative's models[2]. A weight is added to each member of its subset, so a
    // target's scores can sum to more than 1.
    for (std::size_t m = 0; m < log_weight.size(); ++m)
      for (std::size_t c : models[m % models.size()]) out.at(candidates[c], t) += log_weight[m] / total;
  });
  return out;
}

}  // namespace evidence
