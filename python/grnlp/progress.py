"""The progress bar of a fit: tqdm's, counting genes, shown by default only when standard error is a
terminal (progress=True or False decides)."""
import contextlib
import sys


class _Bar:
    def __init__(self, bar):
        self._bar = bar

    def update_to(self, done):
        if self._bar is not None and done > self._bar.n:
            self._bar.update(done - self._bar.n)


@contextlib.contextmanager
def progress_bar(total, progress):
    shown = sys.stderr.isatty() if progress is None else bool(progress)
    if not shown:
        yield _Bar(None)
        return
    from tqdm import tqdm
    with tqdm(total=total, unit="gene", desc="grnlp", file=sys.stderr) as bar:
        yield _Bar(bar)
