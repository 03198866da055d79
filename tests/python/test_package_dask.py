"""Fits on a real Dask cluster (two worker processes) give the local result exactly, also with random
draws (stability ranking, cross-validation: each gene's come from the seed and its gene index, whichever
chunk it is in), and also when a worker is killed while its chunks run (the scheduler runs them again
elsewhere). A cluster that loses its only worker ends the fit with the package's ClusterLostError, and
Ctrl-C during a cluster fit leaves no chunk to run on the cluster."""
import concurrent.futures
import functools
import gc
import os
import signal
import threading
import time

import pandas as pd
import pytest

import distributed
import grnlp
from studies import network_levels, perturbations


@pytest.fixture(scope="module")
def cluster():
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None,
                                  silence_logs=40) as local:
        with distributed.Client(local, timeout=60) as client:
            yield local, client


def test_cluster_result_is_the_local_one(cluster):
    _, client = cluster
    levels, sheet, tfs = network_levels(genes=60, seed=21)
    local = grnlp.time_course(levels, sheet, tf_names=tfs, lambda_ratio=0.2, intercept=True)
    remote = grnlp.time_course(levels, sheet, tf_names=tfs, lambda_ratio=0.2, intercept=True, client=client,
                               chunk_size=7)
    pd.testing.assert_frame_equal(local, remote, check_exact=True)
    pd.testing.assert_frame_equal(local.attrs["genes"], remote.attrs["genes"], check_exact=True)
    by_address = grnlp.steady_state(levels, tf_names=tfs, client=client.scheduler.address)
    pd.testing.assert_frame_equal(grnlp.steady_state(levels, tf_names=tfs), by_address, check_exact=True)


PATH_CASES = {
    "stability, randomized, knockouts": dict(stability=10, randomize=0.5, seed=9, intercept=True),
    "cv:3 along a path": dict(select="cv:3", lambda_path=8, seed=2),
}


@pytest.mark.parametrize("case", PATH_CASES)
def test_cluster_path_result_is_the_local_one(cluster, case):
    _, client = cluster
    levels, sheet, tfs = network_levels(genes=30, seed=22)
    knocked, wildtype = perturbations(levels, tfs)
    kwargs = dict(PATH_CASES[case], tf_names=tfs[1:], targets=list(levels.columns[::-1][:25]))
    if "stability" in kwargs:
        kwargs.update(knockouts=knocked, wildtype=wildtype)
    local = grnlp.time_course(levels, sheet, **kwargs)
    remote = grnlp.time_course(levels, sheet, client=client, chunk_size=4, **kwargs)
    pd.testing.assert_frame_equal(local, remote, check_exact=True)
    pd.testing.assert_frame_equal(local.attrs["genes"], remote.attrs["genes"], check_exact=True)
    assert local.attrs["warnings"] == remote.attrs["warnings"]


ENSEMBLE_CASES = {
    "course ensemble": ("course_ensemble", dict(course_ensemble=True, perturbed_until=35.0, intercept=True)),
    "perturbation fit": ("departure_ensemble", dict(perturbation_fit=True, intercept=True)),
}


@pytest.mark.parametrize("case", ENSEMBLE_CASES)
def test_ensemble_readings_run_on_the_workers(cluster, monkeypatch, case):
    """The readings are the local ones, and this process computes none: its core's ensemble raises."""
    _, client = cluster
    core_function, kwargs = ENSEMBLE_CASES[case]
    steady = "perturbation_fit" in kwargs
    levels, sheet, tfs = network_levels(genes=30, seed=23, steady=steady)
    if steady:
        knocked, wildtype = perturbations(levels, tfs)
        fit = functools.partial(grnlp.steady_state, levels, knockouts=knocked, wildtype=wildtype)
    else:
        fit = functools.partial(grnlp.time_course, levels, sheet)
    local = fit(tf_names=tfs, **kwargs)

    def not_here(*args):
        raise AssertionError("the ensemble's readings were computed in the client's process")

    monkeypatch.setattr(grnlp._core, core_function, not_here)
    remote = fit(tf_names=tfs, client=client, chunk_size=8, **kwargs)
    pd.testing.assert_frame_equal(local, remote, check_exact=True)


def test_a_worker_killed_mid_run_still_gives_the_whole_result(cluster):
    _, client = cluster
    # Enough work that both workers are busy for a few seconds: chunks of one gene each.
    levels, _, tfs = network_levels(genes=160, tfs=40, courses=6, points=60, steady=True, seed=4)
    local = grnlp.steady_state(levels, tf_names=tfs, lambda_ratio=0.05, threads=2)
    pids = client.run(os.getpid)
    outcome = {}

    def fit():
        outcome["edges"] = grnlp.steady_state(levels, tf_names=tfs, lambda_ratio=0.05, client=client,
                                              chunk_size=1)

    runner = threading.Thread(target=fit)
    runner.start()
    victim = None
    deadline = time.monotonic() + 30
    while victim is None and time.monotonic() < deadline and runner.is_alive():
        busy = [address for address, keys in client.processing().items() if keys]
        done = sum(1 for _ in client.who_has().values())
        if len(busy) == 2 and done > 5:
            victim = busy[0]
        time.sleep(0.02)
    assert victim is not None, "the fit ended before a worker could be killed: make the study larger"
    os.kill(pids[victim], signal.SIGKILL)
    runner.join(timeout=120)
    assert not runner.is_alive()
    pd.testing.assert_frame_equal(local, outcome["edges"], check_exact=True)


def _when_chunks_run(client, action, chunks_done=3):
    """Runs `action` on a thread of its own once the cluster has finished `chunks_done` chunks and still
    runs more."""
    def wait_then_act():
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            busy = any(client.processing().values())
            if busy and sum(1 for _ in client.who_has().values()) > chunks_done:
                action()
                return
            time.sleep(0.02)

    thread = threading.Thread(target=wait_then_act, daemon=True)
    thread.start()
    return thread


# Chunks of one gene each over a study large enough to keep the cluster busy for a few seconds.
BUSY_STUDY = dict(genes=160, tfs=40, courses=6, points=60, steady=True, seed=4)


def test_the_only_worker_killed_raises_cluster_lost():
    levels, _, tfs = network_levels(**BUSY_STUDY)
    with distributed.LocalCluster(n_workers=1, threads_per_worker=1, processes=True, dashboard_address=None,
                                  silence_logs=50) as local, distributed.Client(local, timeout=60) as client:
        [pid] = client.run(os.getpid).values()
        killer = _when_chunks_run(client, lambda: os.kill(pid, signal.SIGKILL))
        with pytest.raises(grnlp.ClusterLostError, match="the Dask cluster lost the workers that held the study "
                           "\\(CancelledError: fit_chunk-.*\\); [0-9]+ of the 160 targets were fitted: restart the "
                           "workers or fit without client=") as raised:
            grnlp.steady_state(levels, tf_names=tfs, lambda_ratio=0.05, client=client, chunk_size=1)
        killer.join()
        assert isinstance(raised.value, RuntimeError)
        assert isinstance(raised.value.__cause__, concurrent.futures.CancelledError)


def test_ctrl_c_during_a_cluster_fit_cancels_its_chunks(cluster):
    _, client = cluster
    levels, _, tfs = network_levels(**BUSY_STUDY)
    main = threading.main_thread().ident
    interrupter = _when_chunks_run(client, lambda: signal.pthread_kill(main, signal.SIGINT))
    # The interrupt's traceback is kept (as an interactive session keeps it), and with it the fit's futures.
    with pytest.raises(KeyboardInterrupt) as interrupted:
        grnlp.steady_state(levels, tf_names=tfs, lambda_ratio=0.05, client=client, chunk_size=1)
    interrupter.join()

    def chunks(dask_scheduler):
        return [(key, task.state) for key, task in dask_scheduler.tasks.items() if str(key).startswith("fit_chunk")]

    def settled(wanted):
        deadline = time.monotonic() + 10
        while not wanted(client.run_on_scheduler(chunks)) and time.monotonic() < deadline:
            time.sleep(0.05)
        return client.run_on_scheduler(chunks)

    # No chunk waits or runs once the fit is cancelled. A chunk that finished as the interrupt came (one a worker
    # thread at most) may stay held while the interrupt's traceback keeps a future of it; it goes with the traceback.
    left = settled(lambda tasks: all(state == "memory" for _, state in tasks))
    assert all(state == "memory" for _, state in left) and len(left) <= sum(client.nthreads().values()), left
    del interrupted
    gc.collect()
    assert settled(lambda tasks: not tasks) == []
