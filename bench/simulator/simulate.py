#!/usr/bin/python3
"""Simulated networks in the layout of the DREAM4 folders.

  bench/simulator/simulate.py --size 10 --networks 20 --design held --out DIR [--seed S]
      [--noise additive|multiplicative] [--noise-level L] [--process-noise P] [--steady-noise-level L]

writes DIR/sim_size{SIZE}_{K}/ for K = 1..NETWORKS: timeseries.tsv, knockouts.tsv, knockdowns.tsv,
wildtype.tsv, multifactorial.tsv (all of that network), goldStandard.tsv (every ordered pair, 1 for an
edge) and goldStandard_signed.tsv (each edge with + or -). Network K of a size has seed S * 1000 + K for
its topology and kinetics whatever the design, so the designs are the same networks under other
experiments; the same options write the same files byte for byte.
"""
import argparse
import os
import sys
from concurrent.futures import ProcessPoolExecutor

# One thread per simulating process: the processes share the cores.
os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from experiments import DESIGNS, Experiments  # noqa: E402
from network import random_network  # noqa: E402


def network_folder(out, size, k):
    return os.path.join(out, f"sim_size{size}_{k}")


def write_network(size, k, seed, design, noise, noise_level, process_noise, out, steady_noise_level=None):
    network = random_network(size, seed * 1000 + k)
    experiments = Experiments(network, seed * 1000 + k + 500 + DESIGNS.index(design) * 100000, design, noise,
                              noise_level, process_noise, steady_noise_level)
    folder = network_folder(out, size, k)
    experiments.write(folder)
    return folder


def simulate(size, networks, seed, design, noise, noise_level, process_noise, out, steady_noise_level=None,
             workers=4):
    with ProcessPoolExecutor(max_workers=workers) as pool:
        jobs = [pool.submit(write_network, size, k, seed, design, noise, noise_level, process_noise, out,
                            steady_noise_level)
                for k in range(1, networks + 1)]
        return [job.result() for job in jobs]


def arguments(parser):
    parser.add_argument("--size", type=int, default=10)
    parser.add_argument("--networks", type=int, default=20)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--design", choices=DESIGNS, default="held")
    parser.add_argument("--noise", choices=("additive", "multiplicative"), default="additive")
    parser.add_argument("--noise-level", type=float, default=0.025)
    parser.add_argument("--process-noise", type=float, default=0.01)
    parser.add_argument("--steady-noise-level", type=float, help="the steady states' noise (default --noise-level)")
    return parser


def main():
    parser = arguments(argparse.ArgumentParser(description=__doc__,
                                               formatter_class=argparse.RawDescriptionHelpFormatter))
    parser.add_argument("--out", required=True)
    o = parser.parse_args()
    if not 2 <= o.size <= 1000:
        parser.error("--size takes 2 to 1000 genes")
    simulate(o.size, o.networks, o.seed, o.design, o.noise, o.noise_level, o.process_noise, o.out,
             o.steady_noise_level)
    return 0


if __name__ == "__main__":
    sys.exit(main())
