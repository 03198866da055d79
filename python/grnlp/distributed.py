"""A fit on a Dask cluster: the study is scattered to every worker once, the targets go out in chunks
(each solved by the C++ core on the worker), and the chunks' per-gene results come back in gene order,
so the result is the local one exactly: every gene's fit depends on its own data only, and every random
draw of stability ranking or cross-validation on the seed and the gene's index in the levels (not its
place in a chunk). The ranking is done here, on the whole result. An ensemble's readings (the course
ensemble's, or the perturbation fit's along the weight), which rank all pairs together, are one task of their
own, run on a worker beside the chunks.

Each chunk runs on one thread of the C++ core; a worker's parallelism is its Dask threads (`--nthreads`),
so a worker never takes more cores than it was given.

A worker that dies is replaced by the scheduler and its chunks run again elsewhere, as long as another
worker holds the study; when none does (the cluster's only worker died) or a chunk's workers die time and
again, the fit raises ClusterLostError. A fit that ends early (Ctrl-C, a fault) cancels its chunks on the
cluster: those not begun never start.
"""
import asyncio
import concurrent.futures
import math
from dataclasses import dataclass

import numpy as np

from .fit_part import ensemble_scores, fit_part


class ClusterLostError(RuntimeError):
    """The Dask cluster lost the workers a fit needs (the study's, or a chunk's time and again)."""


def fit_chunk(study, positions, settings):
    """Runs on a worker: the fit of the targets at `positions`, on one thread."""
    return fit_part(study, positions, settings.with_threads(1), None)


def ensemble_task(study, settings):
    """Runs on a worker: the ensemble's scores of the study that the settings rank by, on one thread."""
    return ensemble_scores(study, settings.with_threads(1))


def _client_of(client):
    from distributed import Client
    if isinstance(client, Client):
        return client, False
    if isinstance(client, str):
        return Client(client), True
    raise TypeError(f"client must be a dask.distributed Client or a scheduler address, not {type(client).__name__}")


def fit_on_cluster(client, study, settings, chunk_size, progress, ensemble=None):
    """The fit of every target of `study` on the cluster, and with `ensemble` (the study without its phase
    covariates, or with perturbation_fit `study` itself) the ensemble's scores, computed on a worker beside the
    chunks: (result, scores or None)."""
    from distributed import as_completed
    client, own = _client_of(client)
    try:
        total = study.target_count
        if chunk_size is None:
            threads = max(1, sum(client.nthreads().values()))
            chunk_size = max(1, math.ceil(total / (4 * threads)))
        if total == 0 and ensemble is None:
            return fit_chunk(study, np.zeros(0, dtype=np.int64), settings), None
        [shared] = client.scatter([study], broadcast=True, hash=False)
        starts = range(0, total, chunk_size)
        tasks = [Task(client.submit(fit_chunk, shared, np.arange(a, min(a + chunk_size, total), dtype=np.int64),
                                    settings, pure=False), a, min(a + chunk_size, total)) for a in starts]
        held = [shared]
        if ensemble is not None:
            # Another study is scattered to one worker, which runs the task (not in the task itself, as a study
            # may be large); the study itself is on every worker already.
            held += [shared] if ensemble is study else client.scatter([ensemble], hash=False)
            tasks.append(Task(client.submit(ensemble_task, held[-1], settings, pure=False), None, None))
        try:
            parts, scores = _gathered(tasks, total, progress, as_completed)
        except BaseException:
            client.cancel([task.future for task in tasks] + held)
            raise
        result = _joined(parts) if parts else fit_chunk(study, np.zeros(0, dtype=np.int64), settings)
        return result, scores
    finally:
        if own:
            client.close()


@dataclass(frozen=True)
class Task:
    """A future on the cluster: the chunk of targets first to end - 1, or (both None) the ensemble."""
    future: object
    first: object
    end: object


def _lost_kinds():
    from distributed import KilledWorker
    return KilledWorker, concurrent.futures.CancelledError, asyncio.CancelledError


def _gathered(tasks, total, progress, as_completed):
    """The chunks' results in chunk order, as they come in, and the ensemble's scores (None without it);
    ClusterLostError when the cluster loses one."""
    index = {task.future.key: task for task in tasks}
    parts = {}
    scores = None
    done = 0
    for future in as_completed([task.future for task in tasks]):
        task = index[future.key]
        try:
            value = future.result()
        except _lost_kinds() as error:
            raise ClusterLostError(_lost_message(error, task, done, total)) from error
        if task.first is None:
            scores = value
            continue
        parts[task.first] = value
        done += len(value["target"])
        progress(done)
    return [parts[first] for first in sorted(parts)], scores


def _lost_message(error, task, done, total):
    from distributed import KilledWorker
    fault = f"{type(error).__name__}: {error}"
    if isinstance(error, KilledWorker):
        work = "the ensemble's readings" if task.first is None else \
            f"the chunk of targets {task.first + 1}-{task.end}"
        what = (f"lost a worker each time it ran {work} ({fault}); a worker may lack the memory of a chunk: give "
                "the workers more memory or a smaller chunk_size")
    else:
        what = f"lost the workers that held the study ({fault})"
    return (f"the Dask cluster {what}; {done} of the {total} targets were fitted: restart the workers or fit "
            "without client=")


def _joined(parts):
    """The chunks' results as one fit's: arrays end to end; warnings in order, the study's own lines (which
    every chunk repeats) once."""
    joined = {}
    for key in parts[0]:
        if key not in ("outcome", "warnings"):
            joined[key] = np.concatenate([part[key] for part in parts])
    joined["outcome"] = [o for part in parts for o in part["outcome"]]
    joined["warnings"] = list(dict.fromkeys(line for part in parts for line in part["warnings"]))
    return joined
