"""Fake host packages and a scenario runner for the host tests.

Each fake is a few lines of Python that record what tarvisk hands to the host,
written into a temporary folder that goes in front of sys.path. A scenario is
a Python snippet run in a fresh python3 process (the host mode is decided once
per process, when _tarvisk is imported); it reports by printing one JSON line.
"""

import contextlib
import json
import os
import subprocess
import sys
import tempfile
import textwrap

PACKAGE_DIR = os.environ["TARVISK_PACKAGE_DIR"]
TESTQT_DIR = os.environ["TARVISK_TESTQT_DIR"]

# maya: mel.eval records the text (and raises, as Maya does for a MEL error,
# when the test sets `fail`); MQtUtil.mainWindow() hands over a pointer object
# that converts to the address set by the test, like the real one.
MAYA = {
    "maya/__init__.py": "",
    "maya/mel.py": """
        calls = []
        fail = None
        def eval(text):
            calls.append(text)
            if fail:
                raise RuntimeError(fail)
    """,
    "maya/OpenMayaUI.py": """
        class _Pointer:
            def __init__(self, address):
                self._address = address
            def __int__(self):
                return self._address
        class MQtUtil:
            address = 0
            @staticmethod
            def mainWindow():
                return _Pointer(MQtUtil.address)
            @staticmethod
            def findControl(name):
                import maya.cmds
                control = maya.cmds.controls.get(name)
                return _Pointer(control["widget"]) if control else None
    """,
    # Workspace controls as the workspaceControl command describes them: made
    # with create flags (a Python uiScript, run when the control is made and
    # when the workspace restores it at the next start), found by `exists`,
    # changed with `edit`; closing runs the closeCommand, then the control is
    # deleted unless it is retained. The widget is a real one inside a dock
    # panel of the host main window, found through MQtUtil.findControl.
    "maya/cmds.py": """
        import json
        import tarvisk_testqt
        from maya import OpenMayaUI
        calls = []
        controls = {}
        workspace = {}

        def _flag(flags, long, short):
            return flags.get(long, flags.get(short))

        def workspaceControl(name, **flags):
            calls.append([name, flags])
            if _flag(flags, "exists", "ex"):
                return name in controls
            if name not in controls and (_flag(flags, "edit", "e") or _flag(flags, "query", "q")):
                raise RuntimeError(f"Object '{name}' not found.")
            if _flag(flags, "query", "q"):
                return name in controls
            if _flag(flags, "edit", "e"):
                control = controls[name]
                for key in ("closeCommand", "uiScript", "label"):
                    if key in flags:
                        control["flags"][key] = flags[key]
                        workspace[name] = dict(control["flags"])
                if _flag(flags, "close", "cl"):
                    _close(name)
                return name
            if name in controls:
                raise RuntimeError(f"Object's name '{name}' is not unique.")
            panel, widget = tarvisk_testqt.make_workspace_control(OpenMayaUI.MQtUtil.address, name)
            controls[name] = {"flags": dict(flags), "panel": panel, "widget": widget}
            workspace[name] = dict(flags)
            if flags.get("uiScript"):
                exec(flags["uiScript"], {})
            return name

        def _close(name):
            control = controls[name]
            if control["flags"].get("closeCommand"):
                exec(control["flags"]["closeCommand"], {})
            tarvisk_testqt.close_widget(control["widget"])
            if not control["flags"].get("retain", True):
                del controls[name]
                workspace.pop(name, None)
                tarvisk_testqt.delete_widget(control["panel"])

        # Test helpers, no Maya commands: Maya ending (its controls go with
        # their contents, no closeCommand runs; the workspace keeps each
        # control's label, uiScript and place, and nothing here counts on it
        # keeping the closeCommand) and starting again from that workspace.
        def _end_session(path):
            for control in controls.values():
                tarvisk_testqt.delete_widget(control["panel"])
            controls.clear()
            kept = {name: {key: value for key, value in flags.items() if key != "closeCommand"}
                    for name, flags in workspace.items()}
            with open(path, "w") as stream:
                json.dump(kept, stream)

        def _start_session(path):
            with open(path) as stream:
                for name, flags in json.load(stream).items():
                    workspaceControl(name, **flags)
    """,
}

MAYA_BROKEN = {"maya/__init__.py": "raise RuntimeError('maya cannot start here')"}

PYMXS = {
    "pymxs.py": """
        class _Runtime:
            def __init__(self):
                self.calls = []
                self.fail = None
            def _run(self, call):
                self.calls.append(call)
                if self.fail:
                    raise RuntimeError(self.fail)
            def executeScriptFile(self, path):
                self._run(["executeScriptFile", path])
                return True
            def execute(self, text):
                self._run(["execute", text])
                return 7
        runtime = _Runtime()
    """,
}

PYMXS_BROKEN = {"pymxs.py": "raise ImportError('no pymxs here')"}

# 3ds Max 2022 and later: qtmax hands over a Qt-for-Python wrapper.
QTMAX = {
    "qtmax.py": """
        main_window = None
        disabled = []
        def GetQMaxMainWindow():
            return main_window
        def DisableMaxAcceleratorsOnFocus(widget, disable):
            import shiboken6
            disabled.append([shiboken6.getCppPointer(widget)[0], disable])
    """,
}

# 3ds Max up to 2021.
MAXPLUS = {
    "MaxPlus.py": """
        main_window = None
        def GetQMaxMainWindow():
            return main_window
        class Core:
            calls = []
            @staticmethod
            def EvalMAXScript(text):
                Core.calls.append(text)
                return "evaluated"
    """,
}

MAXPLUS_EXITING = {"MaxPlus.py": "raise SystemExit(3)"}


def _shiboken(name, pyside):
    # A wrapper is an object with the C++ address; the accessor reads it back.
    return {
        name + ".py": """
            class Wrapper:
                def __init__(self, address, cls=None):
                    self.address = address
                    self.cls = cls
            def getCppPointer(obj):
                return (obj.address,)
            def wrapInstance(address, cls):
                return Wrapper(address, cls)
        """,
        pyside + "/__init__.py": "",
        pyside + "/QtWidgets.py": "class QWidget:\n    pass\n",
    }


SHIBOKEN6 = _shiboken("shiboken6", "PySide6")
SHIBOKEN2 = _shiboken("shiboken2", "PySide2")


def write_modules(folder, *fakes):
    for fake in fakes:
        for relative, source in fake.items():
            path = os.path.join(folder, relative)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as stream:
                stream.write(textwrap.dedent(source))


def prepare(folder, *fakes):
    """In-process setup: fakes, the package and the Qt helper on sys.path."""
    write_modules(folder, *fakes)
    sys.path[:0] = [folder, PACKAGE_DIR, TESTQT_DIR]


def write_preset(path, items):
    """A preset file of items given as dicts of the seven fields."""
    fields = ("description", "icon_path", "language", "name", "program_code", "program_path", "program_type")
    records = [{key: item.get(key, "") for key in fields} for item in items]
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as stream:
        json.dump(records, stream)


def run_scenario(code, *fakes, python_path=None, preamble=True, with_stderr=False):
    """Runs code in a new python3 with the fakes; returns its JSON report
    (with_stderr: the report and what the process wrote on its stderr).

    With preamble, the snippet gets `json`, `os`, `sys`, a temporary folder
    `work` and `report(value)`.
    """
    with tempfile.TemporaryDirectory() as folder:
        modules = os.path.join(folder, "modules")
        write_modules(modules, *fakes)
        entries = python_path if python_path is not None else [PACKAGE_DIR]
        env = dict(os.environ)
        env["PYTHONPATH"] = os.pathsep.join([modules, *entries, TESTQT_DIR])
        env.pop("TARVISK_PRESET", None)
        header = ""
        if preamble:
            header = textwrap.dedent(f"""
                import json, os, sys
                work = {os.path.join(folder, 'work')!r}
                os.makedirs(work)
                def report(value):
                    print("REPORT " + json.dumps(value), flush=True)
            """)
        result = subprocess.run([sys.executable, "-c", header + textwrap.dedent(code)], env=env,
                                capture_output=True, text=True, timeout=240)
    reports = [line[len("REPORT "):] for line in result.stdout.splitlines() if line.startswith("REPORT ")]
    if result.returncode != 0 or not reports:
        raise AssertionError(f"scenario failed (exit code {result.returncode})\n"
                             f"stdout:\n{result.stdout}\nstderr:\n{result.stderr}")
    report = json.loads(reports[-1])
    return (report, result.stderr) if with_stderr else report


@contextlib.contextmanager
def process_stderr():
    """Collects what is written on file descriptor 2 (the C library's stderr,
    not Python's sys.stderr) while the block runs; yields a list that holds
    the text afterwards."""
    collected = []
    sys.stderr.flush()
    saved = os.dup(2)
    with tempfile.TemporaryFile() as capture:
        os.dup2(capture.fileno(), 2)
        try:
            yield collected
        finally:
            os.dup2(saved, 2)
            os.close(saved)
            capture.seek(0)
            collected.append(capture.read().decode("utf-8", "replace"))
