"""Loaded by Python as it starts Orca for the screen-reader tests (on PYTHONPATH): the file named by
ORCA_LINE_BUFFERED_FILE, Orca's debug file, is opened line-buffered, so that the tests read what Orca
said while it runs (Orca writes it through a buffer that would hold the last lines until it ends)."""
import builtins
import os

_path = os.environ.get("ORCA_LINE_BUFFERED_FILE")
if _path:
    _path = os.path.abspath(_path)
    _open = builtins.open

    def _open_line_buffered(file, mode="r", *args, **kwargs):
        if (isinstance(file, str) and "w" in mode and "b" not in mode and not args
                and "buffering" not in kwargs and os.path.abspath(file) == _path):
            kwargs["buffering"] = 1
        return _open(file, mode, *args, **kwargs)

    builtins.open = _open_line_buffered
