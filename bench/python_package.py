"""The Python package's cost over the C++ table path, and its Dask scaling.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_package.py overhead BUILD_DIR
    PYTHONPATH=build/python /usr/bin/python3 bench/python_package.py cluster
    PYTHONPATH=build/python /usr/bin/python3 bench/python_package.py scaling [WORKERS ...]
    PYTHONPATH=build/python /usr/bin/python3 bench/python_package.py stability BUILD_DIR

overhead: a time course of 1,000 genes x 100 TFs x 49 intervals (the model benchmark's study), fitted by
grnlp.time_course from a frame and by `grnlp infer` from the same study's files, 2 threads each, median of
5 wall times.
cluster: 2 workers x 2 threads against one process of 4 threads on the study of scaling. scaling: 20,000 genes x
1,500 TFs x 100 intervals on 1, 2, 4, 8 single-threaded workers of one machine.
stability: the study of overhead under stability ranking (20 subsamples of intervals, intercept, free decay
term), 4 threads: `grnlp infer`, grnlp.time_course, and grnlp on a LocalCluster of 2 workers x 2 threads,
median of 3 wall times.
"""
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np
import pandas as pd

import grnlp


def study(genes, tfs, points, seed=1):
    random = np.random.default_rng(seed)
    names = [f"G{k + 1}" for k in range(genes)]
    levels = np.empty((points, genes))
    x = random.normal(3, 1, genes)
    weights = np.zeros((tfs, genes))
    for g in range(genes):
        picks = random.choice(tfs, size=random.integers(1, 5), replace=False)
        weights[picks, g] = random.normal(0, 0.2, len(picks))
    for t in range(points):
        levels[t] = x
        x = x + 0.05 * (x[:tfs] @ weights) - 0.05 * (x - 3) + random.normal(0, 0.05, genes)
    samples = [f"t{t}" for t in range(points)]
    frame = pd.DataFrame(levels, index=samples, columns=names)
    sheet = pd.DataFrame({"sample": samples, "series": "A", "time": np.arange(points, dtype=float)})
    return frame, sheet, names[:tfs]


def wall(call, repeats=5):
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        call()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def table_files(folder, frame, sheet, tfs):
    """The study as table files for grnlp infer; their options."""
    frame.T.to_csv(folder / "expression.tsv", sep="\t", index_label="gene", float_format="%.17g")
    sheet.to_csv(folder / "samples.tsv", sep="\t", index=False)
    (folder / "tfs.txt").write_text("".join(f"{t}\n" for t in tfs))
    return ["--expression", str(folder / "expression.tsv"), "--samples", str(folder / "samples.tsv"),
            "--tfs", str(folder / "tfs.txt")]


def overhead(build_dir):
    build_dir = pathlib.Path(build_dir).resolve()
    frame, sheet, tfs = study(1000, 100, 50)
    with tempfile.TemporaryDirectory() as folder:
        folder = pathlib.Path(folder)
        options = table_files(folder, frame, sheet, tfs) + ["--lambda", "0.5"]
        command = [str(build_dir / "cli" / "grnlp"), "infer"] + options + [
            "--threads", "2", "--edges", str(folder / "edges.tsv")]
        what = "grnlp infer --expression"
        cli = wall(lambda: subprocess.run(command, cwd=folder, check=True, capture_output=True))
        package = wall(lambda: grnlp.edge_list_text(grnlp.time_course(frame, sheet, tf_names=tfs, lambda_=0.5,
                                                                      threads=2)))
        fit_only = wall(lambda: grnlp.time_course(frame, sheet, tf_names=tfs, lambda_=0.5, threads=2))
    print(f"1,000 genes x 100 TFs x 49 intervals, lambda 0.5, 2 threads: {what} {cli:.3f} s; "
          f"grnlp.time_course {fit_only:.3f} s (with the edge list text {package:.3f} s); "
          f"overhead {100 * (fit_only / cli - 1):+.1f} %")


def stability(build_dir):
    from distributed import Client, LocalCluster
    build_dir = pathlib.Path(build_dir).resolve()
    frame, sheet, tfs = study(1000, 100, 50)
    kwargs = dict(tf_names=tfs, stability=20, subsample_intervals=True, intercept=True, self_term="free")
    with tempfile.TemporaryDirectory() as folder:
        folder = pathlib.Path(folder)
        command = [str(build_dir / "cli" / "grnlp"), "infer"] + table_files(folder, frame, sheet, tfs) + [
            "--stability", "20", "--subsample-intervals", "--intercept", "--self-term", "free", "--threads", "4",
            "--edges", str(folder / "edges.tsv")]
        cli = wall(lambda: subprocess.run(command, cwd=folder, check=True, capture_output=True), 3)
        edges = grnlp.time_course(frame, sheet, threads=4, **kwargs)
        same = grnlp.edge_list_text(edges) == (folder / "edges.tsv").read_text()
    package = wall(lambda: grnlp.time_course(frame, sheet, threads=4, **kwargs), 3)
    with LocalCluster(n_workers=2, threads_per_worker=2, processes=True, dashboard_address=None,
                      silence_logs=40) as cluster, Client(cluster) as client:
        grnlp.time_course(frame.iloc[:, :50], sheet, tf_names=tfs[:10], client=client)  # workers import grnlp
        remote = wall(lambda: grnlp.time_course(frame, sheet, client=client, **kwargs), 3)
    print(f"1,000 genes x 100 TFs x 49 intervals, stability 20 of intervals, 4 threads: grnlp infer {cli:.2f} s; "
          f"grnlp.time_course {package:.2f} s ({len(edges)} pairs, edge list {'equal' if same else 'DIFFERENT'}); "
          f"LocalCluster 2 workers x 2 threads {remote:.2f} s")


def cluster_ratio():
    from distributed import Client, LocalCluster
    frame, sheet, tfs = study(20000, 1500, 101)
    local = wall(lambda: grnlp.time_course(frame, sheet, tf_names=tfs, lambda_ratio=0.5, threads=4), 3)
    with LocalCluster(n_workers=2, threads_per_worker=2, processes=True, dashboard_address=None,
                      silence_logs=40) as cluster, Client(cluster) as client:
        grnlp.time_course(frame.iloc[:, :50], sheet, tf_names=tfs[:10], client=client)  # workers import grnlp
        remote = wall(lambda: grnlp.time_course(frame, sheet, tf_names=tfs, lambda_ratio=0.5, client=client), 3)
    print(f"20,000 genes x 1,500 TFs x 100 intervals, ratio 0.5: one process of 4 threads {local:.2f} s; "
          f"LocalCluster 2 workers x 2 threads {remote:.2f} s; ratio {remote / local:.2f}")


def scaling(workers):
    from distributed import Client, LocalCluster
    frame, sheet, tfs = study(20000, 1500, 101)
    for n in workers:
        with LocalCluster(n_workers=n, threads_per_worker=1, processes=True, dashboard_address=None,
                          silence_logs=40) as cluster, Client(cluster) as client:
            start = time.perf_counter()
            grnlp.time_course(frame.iloc[:, :50], sheet, tf_names=tfs[:10], client=client)  # workers import grnlp
            first = time.perf_counter() - start
            seconds = wall(lambda: grnlp.time_course(frame, sheet, tf_names=tfs, lambda_ratio=0.5,
                                                     client=client), 1)
        alone = wall(lambda: grnlp.time_course(frame, sheet, tf_names=tfs, lambda_ratio=0.5, threads=n), 1)
        print(f"20,000 genes x 1,500 TFs x 100 intervals, ratio 0.5: {n} workers x 1 thread {seconds:.2f} s "
              f"(a first small fit, the workers importing the package: {first:.2f} s) "
              f"(one process of {n} threads: {alone:.2f} s)", flush=True)


if __name__ == "__main__":
    mode = sys.argv[1]
    if mode == "overhead":
        overhead(sys.argv[2])
    elif mode == "stability":
        stability(sys.argv[2])
    elif mode == "cluster":
        cluster_ratio()
    else:
        scaling([int(n) for n in sys.argv[2:]] or [1, 2, 4, 8])
