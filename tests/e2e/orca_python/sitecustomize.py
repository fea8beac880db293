"""Loaded by Python as it starts Orca for the screen-reader tests (on PYTHONPATH). Two things, both about
Orca's debug file and nothing about what Orca does or says:

- The file named by ORCA_LINE_BUFFERED_FILE, Orca's debug file, is opened line-buffered, so that the
  tests read what Orca said while it runs (Orca writes it through a buffer that would hold the last
  lines until it ends).
- Orca 48's debug file names the application of each event with its toolkit's name, which it asks the
  application for; asked of an application that has just ended, libatspi can crash Orca (a segmentation
  fault in get_application_toolkit_name, seen after a GTK window and our programs closed alike). The
  debug file names such an application without its toolkit (AXUtilitiesApplication.application_as_string,
  used only for the debug file). Orca 43 has no such module and is left as it is.
"""
import builtins
import importlib.abc
import os
import sys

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


_MODULE = "orca.ax_utilities_application"


def _name_only(module):
    utilities = getattr(module, "AXUtilitiesApplication", None)
    if utilities is None or not hasattr(utilities, "application_as_string"):
        return

    def application_as_string(obj):
        app = utilities.get_application(obj)
        if app is None:
            return ""
        return f"{module.AXObject.get_name(app)}"

    utilities.application_as_string = staticmethod(application_as_string)


class _Finder(importlib.abc.MetaPathFinder):
    def find_spec(self, name, path, target=None):
        if name != _MODULE:
            return None
        sys.meta_path.remove(self)
        try:
            found = importlib.util.find_spec(name)
        finally:
            sys.meta_path.insert(0, self)
        if found is None or found.loader is None:
            return found
        loader = found.loader
        run = loader.exec_module

        def exec_module(module):
            run(module)
            _name_only(module)

        loader.exec_module = exec_module
        return found


if _path:
    import importlib.util  # noqa: E402

    sys.meta_path.insert(0, _Finder())
