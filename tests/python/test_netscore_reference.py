"""netscore's AUPR and AUROC against scikit-learn's on random rankings without ties, where the two
conventions coincide (average precision as a step function, ROC area), and on DREAM4's gold standards."""
import subprocess

import numpy as np
import pytest
from sklearn.metrics import average_precision_score, roc_auc_score

import conftest

DREAM4 = conftest.DREAM4


def netscore(build_dir, tmp_path, prediction, gold):
    (tmp_path / "prediction.tsv").write_text(prediction)
    (tmp_path / "gold.tsv").write_text(gold)
    done = subprocess.run([str(build_dir / "netscore" / "netscore"), "prediction.tsv", "gold.tsv"],
                          cwd=tmp_path, capture_output=True, text=True, check=True)
    return dict(line.split("\t") for line in done.stdout.splitlines())


@pytest.mark.parametrize("seed", range(5))
def test_random_rankings_agree_with_scikit_learn(build_dir, tmp_path, seed):
    random = np.random.default_rng(seed)
    genes = [f"g{i}" for i in range(12 + seed)]
    pairs = [(r, t) for r in genes for t in genes if r != t]
    labels = (random.random(len(pairs)) < 0.1 + 0.05 * seed).astype(int)
    labels[0] = 1
    confidence = random.permutation(len(pairs)) / len(pairs)  # distinct: no ties
    gold = "".join(f"{r}\t{t}\t{y}\n" for (r, t), y in zip(pairs, labels))
    prediction = "".join(f"{r}\t{t}\t{c!r}\n" for (r, t), c in zip(pairs, confidence))
    scores = netscore(build_dir, tmp_path, prediction, gold)
    assert float(scores["AUPR"]) == pytest.approx(average_precision_score(labels, confidence), abs=1e-6)
    assert float(scores["AUROC"]) == pytest.approx(roc_auc_score(labels, confidence), abs=1e-6)


def test_left_out_pairs_score_their_expectation(build_dir, tmp_path):
    """A prediction that ranks nothing scores the mean over random orders: AUROC 1/2 and, for AUPR,
    the mean of scikit-learn's average precision over many shuffles."""
    random = np.random.default_rng(1)
    genes = [f"g{i}" for i in range(8)]
    pairs = [(r, t) for r in genes for t in genes if r != t]
    labels = (random.random(len(pairs)) < 0.2).astype(int)
    gold = "".join(f"{r}\t{t}\t{y}\n" for (r, t), y in zip(pairs, labels))
    scores = netscore(build_dir, tmp_path, "regulator\ttarget\tstrength\nnone\tnone2\t1\n", gold)
    assert float(scores["AUROC"]) == pytest.approx(0.5, abs=1e-12)
    shuffled = [average_precision_score(labels, random.permutation(len(labels))) for _ in range(20000)]
    assert float(scores["AUPR"]) == pytest.approx(np.mean(shuffled), abs=3 * np.std(shuffled) / np.sqrt(len(shuffled)))


@pytest.mark.dream4
def test_dream4_gold_standards(build_dir, tmp_path):
    random = np.random.default_rng(2)
    for gold_file in sorted(DREAM4.glob("insilico_size*/goldStandard.tsv")):
        rows = [line.split("\t") for line in gold_file.read_text().splitlines() if line]
        labels = np.array([int(r[2]) for r in rows])
        confidence = random.random(len(rows))
        prediction = "".join(f"{r[0]}\t{r[1]}\t{c!r}\n" for r, c in zip(rows, confidence))
        scores = netscore(build_dir, tmp_path, prediction, gold_file.read_text())
        assert float(scores["AUPR"]) == pytest.approx(average_precision_score(labels, confidence), abs=1e-6)
        assert float(scores["AUROC"]) == pytest.approx(roc_auc_score(labels, confidence), abs=1e-6)
