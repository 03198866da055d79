// The knockout evidence on network 1 of the DREAM4 benchmark, where the
// machine has it (it is not part of the repository): the ranking it gives
// recovers the known network far above chance (edge density 0.16 at 10
// genes, 0.02 at 100), combining the knockdowns with it does not lose it, and
// the ranking score with the per-gene model's time-series fit keeps it too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "bench/scoring/gold_scoring.hpp"
#include "evidence/combined_ranking.hpp"
#include "evidence/fit_scores.hpp"
#include "evidence/perturbation_evidence.hpp"
#include "model/fit.hpp"
#include "netscore/pair_files.hpp"
#include "support/test_support.hpp"
#include "tables/load_study.hpp"

namespace {

TEST(Dream4Evidence, KnockoutsRankTheFirstNetworks) {
  SKIP_WITHOUT_DREAM4();
  const std::filesystem::path folder = testing_support::dream4_folder();
  struct Case {
    int size;
    double knockouts_aupr, combined_aupr, auroc;  // floors, a little below what the evidence reaches
  };
  for (const Case c : {Case{10, 0.70, 0.70, 0.80}, Case{100, 0.55, 0.55, 0.85}}) {
    const std::filesystem::path dir = folder / ("insilico_size" + std::to_string(c.size) + "_1");
    SCOPED_TRACE(dir.string());
    tables::StudyFiles files;
    files.time_series = (dir / "timeseries.tsv").string();
    files.knockouts = (dir / "knockouts.tsv").string();
    files.knockdowns = (dir / "knockdowns.tsv").string();
    files.wildtype = (dir / "wildtype.tsv").string();
    const model::StudyData study = tables::load_study(files);
    const auto gold = netscore::read_gold_standard((dir / "goldStandard.tsv").string());
    const evidence::PerturbationEvidence found = evidence::perturbation_evidence(study);

    const netscore::Scores knockouts = bench::score_against(found.knockouts, study.levels.genes, gold);
    const netscore::Scores combined =
        bench::score_against(evidence::combined_ranking({found.knockouts, found.knockdowns}), study.levels.genes, gold);
    EXPECT_EQ(knockouts.positives + knockouts.negatives, static_cast<std::size_t>(c.size * (c.size - 1)));
    EXPECT_GT(knockouts.aupr, c.knockouts_aupr);
    EXPECT_GT(combined.aupr, c.combined_aupr);
    EXPECT_GT(knockouts.auroc, c.auroc);
    EXPECT_GT(combined.auroc, c.auroc);

    model::FitOptions options;
    options.intercept = true;
    options.scale = true;
    options.lambda_ratio = 0.1;
    const evidence::PairScores fit = evidence::fit_scores(model::fit_study(study, options), study);
    const netscore::Scores alone = bench::score_against(fit, study.levels.genes, gold);
    const netscore::Scores ranking =
        bench::score_against(evidence::ranking_score(found, {fit}), study.levels.genes, gold);
    EXPECT_GT(ranking.aupr, std::max(alone.aupr, knockouts.aupr) - 0.02);
    // The table path's weights.
    const netscore::Scores tempered = bench::score_against(
        evidence::ranking_score(found, {fit}, evidence::Bulk::median, evidence::Weighing::tempered), study.levels.genes,
        gold);
    EXPECT_GT(tempered.aupr, std::max(alone.aupr, knockouts.aupr) - 0.02);
    // With the knockdowns beside the knockouts, the fit checked by them.
    const netscore::Scores checked = bench::score_against(
        evidence::checked_ranking(found.knockouts, found.knockdowns, fit), study.levels.genes, gold);
    EXPECT_GT(checked.aupr, std::max(alone.aupr, knockouts.aupr) - 0.02);
  }
}

}  // namespace
