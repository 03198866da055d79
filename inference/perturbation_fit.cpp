/*
 * Turns the perturbation tables into a matrix of departures from each gene's resting level and
 * fits every target on it without the rows in which that target itself was perturbed.
 * departure_study builds the matrix and notes those rows; fit_departures takes the result, cuts a
 * smaller study for each target and fits these in parallel; departure_ensemble repeats that at
 * several weights and sums the scores. The row order set in row_blocks ties the steps together:
 * sample names, values and own rows all count along it.
 */
#include "inference/perturbation_fit.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "common/parallel_for.hpp"
#include "common/thread_budget.hpp"
#include "evidence/fit_scores.hpp"
#include "evidence/median.hpp"
#include "evidence/perturbation_deviation.hpp"
#include "model/fit.hpp"

namespace inference {

namespace {

// The standard deviation of normal noise per median absolute deviation.
constexpr double kNormalSpreadPerMedianDeviation = 1.4826;

// One block of rows of the departures: a matrix of levels and the prefix
// of its sample names; `own` when its sample k perturbs gene k.
struct RowBlock {
  const model::LevelMatrix* levels;
  const char* prefix;
  bool own;
};

// The tables that were given, in the fixed order knockouts, knockdowns, wildtype. The blocks point
// into `study`, which must outlive them.
std::vector<RowBlock> row_blocks(const model::StudyData& study) {
  const model::Perturbations& p = study.perturbations;
  std::vector<RowBlock> blocks;
  for (const RowBlock block : {RowBlock{&p.knockouts, "ko:", true}, RowBlock{&p.knockdowns, "kd:", true},
                               RowBlock{&p.wildtype, "wt:", false}}) {
    // An absent table has no genes, so it is skipped before the check that would reject it.
    if (block.levels->genes.empty()) continue;
    if (block.levels->genes != study.levels.genes) {
      throw std::invalid_argument("the perturbation tables do not hold the study's genes in its order");
    }
    blocks.push_back(block);
  }
  return blocks;
}

// Gene `gene`'s departures over the rows, those within its noise set to 0.
void gene_departures(const std::vector<RowBlock>& blocks, std::size_t gene, double rest, std::vector<double>& out) {
  out.clear();
  for (const RowBlock& block : blocks) {
    for (std::size_t s = 0; s < block.levels->sample_count(); ++s) out.push_back(block.levels->at(gene, s) - rest);
  }
  std::vector<double> sizes(out.size());
  std::transform(out.begin(), out.end(), sizes.begin(), [](double d) { return std::fabs(d); });
  // With departures 0.1, -0.1, 0.2, -0.2 and 4, the median size is 0.2 and the spread about 0.297;
  // over 5 rows the threshold is 1.645 spreads, about 0.49, so only the 4 is kept.
  const double spread = kNormalSpreadPerMedianDeviation * evidence::median(std::move(sizes));
  const double threshold = departure_threshold(out.size()) * spread;
  for (double& d : out) {
    if (std::fabs(d) <= threshold) d = 0;
  }
}

// The departures without gene `target`'s own rows, for its fit alone.
model::StudyData target_study(const DepartureStudy& departures, std::size_t position) {
  const model::StudyData& all = departures.study;
  const std::size_t target = all.targets[position];
  const std::vector<std::size_t>& own = departures.own_rows[target];
  const std::size_t rows = all.levels.sample_count();
  std::vector<char> kept(rows, 1);
  for (const std::size_t row : own) kept[row] = 0;
  model::StudyData study;
  // The gene list stays whole though rows are dropped, so that the indices in targets, regulators
  // and penalty factors, and in the fitted gene, mean the same as in the full study.
  study.levels.genes = all.levels.genes;
  for (std::size_t s = 0; s < rows; ++s) {
    if (kept[s]) study.levels.samples.push_back(all.levels.samples[s]);
  }
  study.levels.values.reserve(all.levels.gene_count() * study.levels.samples.size());
  for (std::size_t g = 0; g < all.levels.gene_count(); ++g) {
    for (std::size_t s = 0; s < rows; ++s) {
      if (kept[s]) study.levels.values.push_back(all.levels.values[g * rows + s]);
    }
  }
  // The steady-state fit never takes a gene's own level; without its own
  // rows that level is no regulator of any fit here either.
  std::copy_if(all.regulators.begin(), all.regulators.end(), std::back_inserter(study.regulators),
               [target](std::size_t regulator) { return regulator != target; });
  study.targets = {target};
  for (const model::PenaltyFactor& factor : all.penalty_factors) {
    if (factor.target == target) study.penalty_factors.push_back(factor);
  }
  return study;
}

}  // namespace

double departure_threshold(std::size_t rows) {
  // The k at which erfc(k / sqrt 2), the chance that normal noise passes k
  // spreads either way, is kNoiseDepartures / rows: by bisection, the
  // chance falling as k grows.
  const double chance = std::min(1.0, kNoiseDepartures / static_cast<double>(std::max<std::size_t>(rows, 1)));
  // The chance is 1 at k = 0 and practically 0 at k = 40, so the answer lies between. One row
  // gives a chance of 0.5 and k of about 0.67; zero rows count as one.
  double low = 0, high = 40;
  for (int step = 0; step < 100; ++step) {
    const double middle = 0.5 * (low + high);
    (std::erfc(middle / std::sqrt(2.0)) > chance ? low : high) = middle;
  }
  return 0.5 * (low + high);
}

DepartureStudy departure_study(const model::StudyData& study) {
  const std::vector<RowBlock> blocks = row_blocks(study);
  const std::size_t genes = study.levels.gene_count();
  const std::vector<double> rest = evidence::resting_levels(study.perturbations);
  DepartureStudy out;
  model::LevelMatrix& levels = out.study.levels;
  levels.genes = study.levels.genes;
  out.own_rows.resize(genes);
  for (const RowBlock& block : blocks) {
    for (std::size_t s = 0; s < block.levels->sample_count(); ++s) {
      // The sample count before the push is the new row's index. With 3 genes and 3 samples in
      // both the knockout and knockdown tables, gene 1 gets rows 1 and 4.
      if (block.own && s < genes) out.own_rows[s].push_back(levels.samples.size());
      levels.samples.push_back(block.prefix + block.levels->samples[s]);
    }
  }
  levels.values.reserve(genes * levels.samples.size());
  std::vector<double> departures;
  for (std::size_t g = 0; g < genes; ++g) {
    // Walks the same blocks in the same order as the sample names above, so value s of a gene
    // belongs to sample s. Without resting levels the levels themselves count as departures from
    // 0.
    gene_departures(blocks, g, rest.empty() ? 0.0 : rest[g], departures);
    levels.values.insert(levels.values.end(), departures.begin(), departures.end());
  }
  out.study.regulators = study.regulators;
  out.study.targets = study.targets;
  out.study.penalty_factors = study.penalty_factors;
  return out;
}

model::FitResult fit_departures(const DepartureStudy& departures, const model::FitOptions& options) {
  const std::size_t targets = departures.study.targets.size();
  model::FitResult result;
  result.genes.resize(targets);
  std::vector<std::vector<std::string>> warnings(targets);
  model::FitOptions one_gene = options;
  // The threads are spent across targets, so each inner fit runs on one. Its progress callback is
  // cleared because it would see a single gene; the caller's is called below with the count over
  // all targets.
  one_gene.threads = 1;
  one_gene.on_gene_done = nullptr;
  const unsigned threads = options.threads > 0 ? options.threads : common::thread_budget();
  std::atomic<std::size_t> done{0};
  common::parallel_for(targets, threads, [&](std::size_t position) {
    model::FitResult fit = model::fit_study(target_study(departures, position), one_gene);
    // Each task writes to the slots of its own position alone, so the results need no lock and
    // come out in target order whichever fit ends first.
    result.genes[position] = std::move(fit.genes.front());
    warnings[position] = std::move(fit.warnings);
    // fetch_add returns the count before the addition, so each finished gene reports a different
    // number from 1 up. With several threads the calls may come out of order.
    const std::size_t fitted = done.fetch_add(1, std::memory_order_relaxed) + 1;
    if (options.on_gene_done) options.on_gene_done(fitted);
  });
  // A regulator left out of every fit is named once, not once per target.
  std::set<std::string> shown;
  for (const std::vector<std::string>& lines : warnings) {
    for (const std::string& line : lines) {
      if (shown.insert(line).second) result.warnings.push_back(line);
    }
  }
  result.counts = model::counts_of(result.genes);
  return result;
}

evidence::PairScores departure_ensemble(const DepartureStudy& departures, const model::FitOptions& options) {
  evidence::PairScores sum(departures.study.regulators, departures.study.targets);
  model::FitOptions at_ratio = options;
  at_ratio.on_gene_done = nullptr;
  for (const double ratio : kEnsembleRatios) {
    at_ratio.lambda_ratio = ratio;
    const evidence::PairScores scores = evidence::fit_scores(fit_departures(departures, at_ratio), departures.study);
    // Both score tables are laid out over the same regulators and targets, so index k is the same
    // pair in each.
    for (std::size_t k = 0; k < sum.values.size(); ++k) sum.values[k] += scores.values[k];
  }
  return sum;
}

}  // namespace inference
