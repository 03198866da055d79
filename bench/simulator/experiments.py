"""The experiments of one simulated network, written as the DREAM4 folders lay them out.

Steady states (wildtype, one knockout and one knockdown per gene, as many multifactorial states as genes,
each under rates scaled by exp(N(0, 0.2)) per gene) and time courses of 21 points at t = 0, 50, ..., 1000
(5 courses at 10 genes or fewer, 10 above), each pushing a random third of the genes by shifts u drawn
from +-U(0.5, 1), in one of three designs:

  held     from the wildtype, the push acting until t = 500, then released (DREAM4's design)
  onset    from the wildtype, the push acting from t = 0 to the end
  shifted  from the wildtype with the pushed genes' levels moved (by the push's sign, to a random level
           between the wildtype and its bound), no push: the courses recover

Measurement noise of every level: additive N(0, level) or multiplicative exp(N(0, level)), the steady
states' level apart when given; levels below 0 are written as 0.
"""
import os

import numpy as np

from dynamics import Kinetics

DESIGNS = ("held", "onset", "shifted")
TIMES = np.arange(0, 1001, 50, dtype=float)
RELEASE = 500.0


def _course_count(size):
    return 5 if size <= 10 else 10


def _pushes(rng, size, courses):
    shift = np.zeros((courses, size))
    for c in range(courses):
        pushed = rng.choice(size, max(1, size // 3), replace=False)
        shift[c, pushed] = rng.choice([-1, 1], len(pushed)) * rng.uniform(0.5, 1, len(pushed))
    return shift


def _measured(rng, levels, noise, level):
    if noise == "multiplicative":
        return levels * np.exp(level * rng.standard_normal(levels.shape))
    return np.maximum(levels + level * rng.standard_normal(levels.shape), 0)


class Experiments:
    def __init__(self, network, seed, design="held", noise="additive", noise_level=0.025, process_noise=0.01,
                 steady_noise_level=None):
        if design not in DESIGNS:
            raise ValueError(f"design {design!r} is none of {', '.join(DESIGNS)}")
        self.net, self.design, self.noise, self.noise_level = network, design, noise, noise_level
        self.process_noise = process_noise
        self.steady_noise_level = noise_level if steady_noise_level is None else steady_noise_level
        self.rng = np.random.default_rng(seed)
        self.kinetics = Kinetics(network)

    def steady(self):
        size = self.net.size
        start = np.full((1, size), 0.5)
        wildtype = self.kinetics.steady_states(start, np.ones(size), np.zeros(size))
        eye = np.eye(size)
        starts = np.repeat(wildtype, size, axis=0)
        knockouts = self.kinetics.steady_states(starts * (1 - eye), 1 - eye, np.zeros(size))
        knockdowns = self.kinetics.steady_states(starts, 1 - 0.5 * eye, np.zeros(size))
        factors = np.exp(0.2 * self.rng.standard_normal((size, size)))
        multifactorial = self.kinetics.steady_states(starts, factors, np.zeros(size))
        return wildtype, knockouts, knockdowns, multifactorial

    def courses(self, wildtype):
        size = self.net.size
        shift = _pushes(self.rng, size, _course_count(size))
        start = np.repeat(wildtype, len(shift), axis=0)
        none = np.zeros_like(shift)
        if self.design == "held":
            at = lambda t: shift if t < RELEASE else none  # noqa: E731
        elif self.design == "onset":
            at = lambda t: shift  # noqa: E731
        else:
            bound = np.where(shift > 0, self.net.rate / self.net.decay, 0)
            moved = start + np.abs(shift) * (bound - start)
            start = np.where(shift != 0, moved, start)
            at = lambda t: none  # noqa: E731
        return self.kinetics.courses(self.rng, start, None, at, TIMES, self.process_noise,
                                     self.noise == "multiplicative")

    def write(self, folder):
        os.makedirs(folder, exist_ok=True)
        wildtype, knockouts, knockdowns, multifactorial = self.steady()
        courses = self.courses(wildtype)
        header = "\t".join(f'"{g}"' for g in self.net.genes)
        measure = lambda levels: _measured(self.rng, levels, self.noise, self.noise_level)  # noqa: E731
        steady = lambda levels: _measured(self.rng, levels, self.noise, self.steady_noise_level)  # noqa: E731
        knocked_out = steady(knockouts)
        np.fill_diagonal(knocked_out, 0)
        for name, levels in (("wildtype", wildtype), ("knockouts", knocked_out), ("knockdowns", knockdowns),
                             ("multifactorial", multifactorial)):
            rows = levels if name == "knockouts" else steady(levels)
            _write_rows(os.path.join(folder, f"{name}.tsv"), header, rows)
        with open(os.path.join(folder, "timeseries.tsv"), "w") as handle:
            handle.write('"Time"\t' + header + "\n")
            for course in courses:
                handle.write("\n")
                for time, levels in zip(TIMES, measure(course)):
                    handle.write(f"{time:.1f}\t" + "\t".join(f"{v:.7f}" for v in levels) + "\n")
        self._write_gold(folder)

    def _write_gold(self, folder):
        genes, net = self.net.genes, self.net
        edges = {(int(r), int(t)): int(s) for r, t, s in zip(net.source, net.target, net.sign)}
        with open(os.path.join(folder, "goldStandard.tsv"), "w") as gold:
            for r, t in sorted(edges):
                gold.write(f"{genes[r]}\t{genes[t]}\t1\n")
            for r in range(len(genes)):
                for t in range(len(genes)):
                    if r != t and (r, t) not in edges:
                        gold.write(f"{genes[r]}\t{genes[t]}\t0\n")
        with open(os.path.join(folder, "goldStandard_signed.tsv"), "w") as signed:
            for (r, t), s in sorted(edges.items()):
                signed.write(f"{genes[r]}\t{genes[t]}\t{'+' if s > 0 else '-'}\n")


def _write_rows(path, header, rows):
    with open(path, "w") as handle:
        handle.write(header + "\n")
        for row in rows:
            handle.write("\t".join(f"{v:.7f}" for v in row) + "\n")
