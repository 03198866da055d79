"""Random modular gene networks with Hill-type kinetics, deterministic from a seed.

Topology: genes fall into modules of about ten; each gene has 0 to 4 regulators (about a tenth of the
genes none), drawn by preferential attachment on out-degree within the module mostly (one in ten from
another module), with a few hubs that start with extra weight, so out-degrees are heavy-tailed. Any gene
may regulate any other, so feedback loops arise; one more edge per module closes a loop where the draw made
none. No gene regulates itself.

Kinetics: dx_i/dt = m_i * f_i(x) - d_i * x_i with
  f_i = (b_i + (1 - b_i) * A_i) * R_i,
  A_i = 1 - prod_a (1 - h_a)  (any activator switches the gene on; 1 without activators),
  R_i = prod_r (1 - h_r),      h = x^n / (k^n + x^n),
so that levels lie in [0, m_i / d_i], below 1.
"""
from dataclasses import dataclass

import numpy as np


@dataclass
class Network:
    genes: list            # names G1 ... GN
    source: np.ndarray     # edge regulators, gene indices
    target: np.ndarray     # edge targets
    sign: np.ndarray       # +1 activation, -1 repression
    half: np.ndarray       # Hill constants k per edge
    hill: np.ndarray       # Hill exponents n per edge
    basal: np.ndarray      # b_i per gene
    rate: np.ndarray       # m_i per gene
    decay: np.ndarray      # d_i per gene

    @property
    def size(self):
        return len(self.genes)


def _in_degrees(rng, size):
    degrees = np.minimum(1 + rng.geometric(0.6, size) - 1, 4)
    degrees[rng.random(size) < 0.1] = 0
    return np.minimum(degrees, size - 1)


def _regulators(rng, size, module_of, degrees):
    weight = np.ones(size)
    hubs = rng.choice(size, max(1, size // 15), replace=False)
    weight[hubs] += 4.0
    out_degree = np.zeros(size)
    edges = []
    for target in rng.permutation(size):
        chosen = set()
        while len(chosen) < degrees[target]:
            local = module_of == module_of[target] if rng.random() < 0.9 else module_of != module_of[target]
            allowed = local.copy()
            allowed[target] = False
            allowed[list(chosen)] = False
            if not allowed.any():
                allowed = np.ones(size, bool)
                allowed[target] = False
                allowed[list(chosen)] = False
            p = np.where(allowed, weight + out_degree, 0)
            regulator = int(rng.choice(size, p=p / p.sum()))
            chosen.add(regulator)
            out_degree[regulator] += 1
        edges += [(r, int(target)) for r in sorted(chosen)]
    return edges


def _has_path(edges, start, goal):
    reach, frontier = {start}, [start]
    while frontier:
        node = frontier.pop()
        for r, t in edges:
            if r == node and t not in reach:
                if t == goal:
                    return True
                reach.add(t)
                frontier.append(t)
    return False


def _close_loops(rng, edges, module_of):
    """One feedback edge per module where the module's edges form no cycle through a regulated gene."""
    for module in np.unique(module_of):
        inside = [(r, t) for r, t in edges if module_of[r] == module and module_of[t] == module]
        if len(inside) < 2 or any(_has_path(inside, t, r) for r, t in inside):
            continue
        r, t = inside[int(rng.integers(len(inside)))]
        if (t, r) not in edges:
            edges.append((t, r))
    return edges


def random_network(size, seed):
    rng = np.random.default_rng(seed)
    modules = max(1, round(size / 10))
    module_of = np.sort(rng.integers(0, modules, size))
    edges = _close_loops(rng, _regulators(rng, size, module_of, _in_degrees(rng, size)), module_of)
    edges.sort(key=lambda e: (e[1], e[0]))
    count = len(edges)
    decay = np.exp(rng.uniform(np.log(0.01), np.log(0.05), size))
    return Network(genes=[f"G{i + 1}" for i in range(size)],
                   source=np.array([e[0] for e in edges], int), target=np.array([e[1] for e in edges], int),
                   sign=np.where(rng.random(count) < 0.6, 1, -1), half=rng.uniform(0.1, 0.6, count),
                   hill=rng.uniform(1, 4, count), basal=rng.uniform(0, 0.2, size),
                   rate=decay * rng.uniform(0.6, 1.0, size), decay=decay)
