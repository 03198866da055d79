"""The progress bar of a fit: tqdm.auto's, counting genes (a widget in a Jupyter notebook, text on a terminal),
shown by default only where someone watches: when standard error is a terminal or the code runs in a notebook's
kernel (progress=True or False decides)."""
import contextlib
import sys


class _Bar:
    def __init__(self, bar):
        self._bar = bar

    def update_to(self, done):
        if self._bar is not None and done > self._bar.n:
            self._bar.update(done - self._bar.n)


def in_notebook():
    """Whether this process is a Jupyter kernel (IPython's ZMQ shell), whose standard error is no terminal."""
    ipython = sys.modules.get("IPython")
    shell = ipython.get_ipython() if ipython is not None else None
    return shell is not None and type(shell).__name__ == "ZMQInteractiveShell"


@contextlib.contextmanager
def progress_bar(total, progress):
    shown = (sys.stderr.isatty() or in_notebook()) if progress is None else progress
    if not shown:
        yield _Bar(None)
        return
    from tqdm.auto import tqdm
    with tqdm(total=total, unit="gene", desc="grnlp", file=sys.stderr) as bar:
        yield _Bar(bar)
