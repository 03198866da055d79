"""grnlp: signed, sparse gene regulatory networks by linear programming, from pandas frames, numpy arrays,
scipy.sparse matrices and AnnData objects.

    edges = grnlp.time_course(levels, samples=sheet, tf_names=tfs)   # time courses
    edges = grnlp.steady_state(levels, tf_names=tfs)                 # steady states
    levels, sheet = grnlp.read_time_series("timeseries.tsv")         # DREAM4's time-series layout
    grnlp.score(edges, gold)["aupr"];  grnlp.to_networkx(edges)

Levels: a row per sample (cell) and a column per gene. The edges come back ranked as the command line's edge
list, with the same numbers; client= fits on a Dask cluster with the same result (grnlp.ClusterLostError when
the cluster loses the study). grnlp.__version__ is the project's version, which the build compiles into the core.
"""
from ._core import __version__  # noqa: F401
from .distributed import ClusterLostError
from .models import steady_state, time_course
from .options import DEFAULT_LAMBDA_RATIO
from .network import draw, edge_list_text, to_networkx
from .scoring import score
from .time_series import read_time_series

__all__ = ["time_course", "steady_state", "read_time_series", "to_networkx", "draw", "edge_list_text", "score",
           "DEFAULT_LAMBDA_RATIO", "ClusterLostError"]
