"""The dual method's L1 programs against scipy's linprog (the dual simplex of HiGHS, method "highs-ds") on a
few seeded programs: the same minimum to 1e-9 relative, and the same coefficients where the optimum is unique.
The programs go to bench/l1_program_solve, which a build without GRN_BUILD_BENCH lacks: the test then skips."""
import subprocess

import numpy as np
import pytest

scipy_optimize = pytest.importorskip("scipy.optimize")


def program(seed, rows, cols, free, penalty_ratio):
    random = np.random.default_rng(seed)
    x = np.exp(random.normal(0, 0.5, size=(rows, cols)))
    x[:, 0] = 1.0  # the intercept; the other free columns are covariates
    y = 0.5 + 0.8 * x[:, free] - 0.5 * x[:, min(free + 1, cols - 1)] + random.normal(0, 0.3, size=rows)
    scales = random.uniform(0.5, 1.5, size=cols)
    largest = np.max(np.abs((np.sign(y) @ x) * scales))
    penalties = np.where(np.arange(cols) < free, 0.0, penalty_ratio * largest)
    return y, x, scales, penalties


def solve_with_tool(tool, method, y, x, scales, penalties):
    rows, cols = x.shape
    text = [f"{rows} {cols}", " ".join(repr(v) for v in y)]
    for j in range(cols):
        text.append(" ".join(repr(v) for v in [scales[j], penalties[j], *x[:, j]]))
    run = subprocess.run([str(tool), method], input="\n".join(text), capture_output=True, text=True, check=True)
    lines = {line.split()[0]: np.array([float(v) for v in line.split()[1:]]) for line in run.stdout.splitlines()}
    return lines["objective"][0], lines["coefficients"], lines["duals"]


def solve_with_linprog(y, x, scales, penalties):
    """min sum(e+ + e-) + sum p (b+ + b-)  subject to  X (b+ - b-) + e+ - e- = y, every variable >= 0."""
    rows, cols = x.shape
    design = x * scales
    cost = np.concatenate([penalties, penalties, np.ones(rows), np.ones(rows)])
    equality = np.hstack([design, -design, np.eye(rows), -np.eye(rows)])
    result = scipy_optimize.linprog(cost, A_eq=equality, b_eq=y, bounds=(0, None), method="highs-ds")
    assert result.status == 0, result.message
    return result.fun, result.x[:cols] - result.x[cols:2 * cols]


@pytest.mark.parametrize("seed, rows, cols, free, ratio", [
    (1, 40, 5, 1, 0.2),
    (2, 200, 12, 1, 0.1),
    (3, 120, 30, 1, 0.05),
    (4, 80, 8, 3, 0.3),
    (5, 60, 4, 1, 0.0),
])
def test_dual_method_matches_linprog(build_dir, seed, rows, cols, free, ratio):
    tool = build_dir / "bench" / "l1_program_solve"
    if not tool.exists():
        pytest.skip(f"{tool} is built with GRN_BUILD_BENCH=ON")
    y, x, scales, penalties = program(seed, rows, cols, free, ratio)
    minimum, coefficients, duals = solve_with_tool(tool, "dual", y, x, scales, penalties)
    reference, reference_coefficients = solve_with_linprog(y, x, scales, penalties)
    assert minimum == pytest.approx(reference, rel=1e-9)
    np.testing.assert_allclose(coefficients, reference_coefficients, rtol=1e-7, atol=1e-9 * np.max(np.abs(y)))
    assert np.all(np.abs(duals) <= 1.0)
    # The duals price every penalised column within its penalty and every free one at zero.
    priced = np.abs(duals @ (x * scales))
    assert np.all(priced <= penalties + 1e-9 * np.sum(np.abs(x * scales), axis=0))
