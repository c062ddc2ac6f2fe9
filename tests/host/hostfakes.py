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
        import re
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

        # Runtime commands as the runTimeCommand command describes them: made
        # with create flags under a unique name (a letter or an underscore,
        # then letters, digits and underscores), found by `exists`, read with
        # `query` (one flag at a time), changed with `edit`, deleted with
        # `edit` and `delete` (Maya's own default commands cannot be);
        # `userCommandArray` lists the names of the user commands. A command
        # runs its text in its commandLanguage ("mel" unless set). Every call
        # is noted in runtime_calls.
        runtime_commands = {}
        runtime_calls = []
        _RUNTIME_FLAGS = {
            "ann": "annotation", "cat": "category", "c": "command", "cl": "commandLanguage", "k": "keywords",
            "l": "label", "d": "default", "ex": "exists", "q": "query", "e": "edit", "uca": "userCommandArray",
            "delete": "delete", "she": "showInHotkeyEditor", "hc": "hotkeyCtx", "i": "image",
        }

        def runTimeCommand(*names, **flags):
            flags = {_RUNTIME_FLAGS.get(key, key): value for key, value in flags.items()}
            unknown = set(flags) - set(_RUNTIME_FLAGS.values())
            if unknown:
                raise TypeError(f"Invalid flag '{sorted(unknown)[0]}'")
            name = names[0] if names else None
            runtime_calls.append([name, dict(flags)])
            if flags.pop("exists", False):
                return name in runtime_commands
            if flags.pop("query", False):
                if flags.get("userCommandArray"):
                    return sorted(n for n, c in runtime_commands.items() if not c.get("default"))
                if name not in runtime_commands:
                    raise RuntimeError(f"runTimeCommand: Object '{name}' not found.")
                [asked] = [key for key, value in flags.items() if value]
                return runtime_commands[name].get(asked, "")
            if flags.pop("edit", False):
                if name not in runtime_commands:
                    raise RuntimeError(f"runTimeCommand: Object '{name}' not found.")
                if flags.pop("delete", False):
                    if runtime_commands[name].get("default"):
                        raise RuntimeError(f"runTimeCommand: '{name}' is a default command and cannot be deleted.")
                    del runtime_commands[name]
                    return None
                runtime_commands[name].update(flags)
                return name
            if name in runtime_commands:
                raise RuntimeError(f"runTimeCommand: Object's name '{name}' is not unique.")
            if not name or not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", name):
                raise RuntimeError(f"runTimeCommand: '{name}' is not a valid name.")
            if "command" not in flags:
                raise RuntimeError("runTimeCommand: the command flag is required.")
            runtime_commands[name] = {"commandLanguage": "mel", **flags}
            return name

        # Test helpers, no Maya commands: a hotkey (or the command search)
        # invoking a runtime command; Maya saving its user runtime commands
        # with its preferences as it ends, and making them again as it starts.
        def _invoke(name):
            command = runtime_commands[name]
            if command["commandLanguage"] == "python":
                exec(command["command"], {"__name__": "__main__"})
            else:
                import maya.mel
                maya.mel.eval(command["command"])

        def _save_preferences(path):
            with open(path, "w") as stream:
                json.dump({n: c for n, c in runtime_commands.items() if not c.get("default")}, stream)

        def _load_preferences(path):
            with open(path) as stream:
                runtime_commands.update(json.load(stream))

        # Undo chunks as undoInfo describes them: openChunk (with an optional
        # chunkName) starts one, closeChunk ends the last one opened; chunks
        # holds what happened, open_chunks what is still open.
        chunks = []
        open_chunks = []
        _UNDO_FLAGS = {"ock": "openChunk", "cck": "closeChunk", "cn": "chunkName", "q": "query", "st": "state"}

        def undoInfo(**flags):
            flags = {_UNDO_FLAGS.get(key, key): value for key, value in flags.items()}
            unknown = set(flags) - set(_UNDO_FLAGS.values())
            if unknown:
                raise TypeError(f"Invalid flag '{sorted(unknown)[0]}'")
            if flags.get("openChunk"):
                open_chunks.append(flags.get("chunkName", ""))
                chunks.append(["open", open_chunks[-1]])
            elif flags.get("closeChunk"):
                if not open_chunks:
                    raise RuntimeError("undoInfo: there is no open chunk to close.")
                chunks.append(["close", open_chunks.pop()])
            elif flags.get("query"):
                return True
    """,
}

MAYA_BROKEN = {"maya/__init__.py": "raise RuntimeError('maya cannot start here')"}

# pymxs: the runtime records what it is asked to run (and raises, as 3ds Max
# does for a MAXScript error, when the test sets `fail`). A macroScript
# definition given to execute is defined as MAXScript's macroScript construct
# describes it (macroScript <name> category:"..." buttonText:"..."
# toolTip:"..." (<body>), keywords in any letter case) and copied, as 3ds Max
# does, into the user macros folder (getDir #userMacros) as
# "<category>-<name>.mcr", which 3ds Max loads at every start. undo(on, label)
# is the context of one undo record.
PYMXS = {
    "pymxs.py": """
        import os
        import re

        _STRING = r'"((?:[^"\\\\]|\\\\.)*)"'

        def _unescape(text):
            escapes = {"n": "\\n", "r": "\\r", "t": "\\t"}
            return re.sub(r"\\\\(.)", lambda m: escapes.get(m.group(1), m.group(1)), text)

        class Name:
            def __init__(self, name):
                self.name = name

        class _Runtime:
            Name = Name

            def __init__(self):
                self.calls = []
                self.fail = None
                self.user_macros = None
                self.macros = {}
                self.defined = []
            def _run(self, call):
                self.calls.append(call)
                if self.fail:
                    raise RuntimeError(self.fail)
            def executeScriptFile(self, path):
                self._run(["executeScriptFile", path])
                return True
            def execute(self, text):
                if re.match(r"\\s*macroScript\\b", text, re.IGNORECASE):
                    return self._define(text, write=True)
                self._run(["execute", text])
                return 7
            def getDir(self, which):
                if which.name.lower() != "usermacros" or not self.user_macros:
                    raise RuntimeError("getDir: no such folder")
                return self.user_macros

            def _define(self, text, write):
                match = re.match(r"\\s*macroScript\\s+(\\w+)", text, re.IGNORECASE)
                if not match:
                    raise RuntimeError("-- Syntax error: macroScript definition")
                name = match.group(1)
                position = match.end()
                values = {}
                parameter = re.compile(r"\\s*(\\w+)\\s*:\\s*(?:" + _STRING + r"|([^\\s(]+))")
                while parameter.match(text, position):
                    found = parameter.match(text, position)
                    key, string, other = found.groups()
                    values[key.lower()] = _unescape(string) if string is not None else other
                    position = found.end()
                body = re.compile(r"\\s*\\((.*)\\)\\s*$", re.DOTALL).match(text, position)
                if not body:
                    raise RuntimeError("-- Syntax error: macroScript body")
                body = body.group(1)
                category = values.get("category", "")
                self.macros[(category, name)] = {"buttonText": values.get("buttontext", name),
                                                 "toolTip": values.get("tooltip", ""), "body": body}
                if write:
                    self.defined.append(name)
                    path = os.path.join(self.user_macros, f"{category}-{name}.mcr")
                    with open(path, "w", encoding="utf-8") as stream:
                        stream.write(text)
                return len(self.macros)

            # Test helpers, no pymxs: an action of Customize User Interface
            # run (its body may only call python.Execute), and 3ds Max
            # starting, which loads the macroScripts of the user macros folder.
            def _run_macro(self, category, name):
                for statement in re.findall(r"python\\.execute\\s+" + _STRING, self.macros[(category, name)]["body"],
                                            re.IGNORECASE):
                    exec(_unescape(statement), {"__name__": "__main__"})
            def _start_session(self):
                self.macros.clear()
                for file in sorted(os.listdir(self.user_macros)):
                    if file.endswith(".mcr"):
                        with open(os.path.join(self.user_macros, file), encoding="utf-8") as stream:
                            self._define(stream.read(), write=False)
        runtime = _Runtime()

        undo_records = []
        open_records = []

        class _Undo:
            def __init__(self, on, label):
                self.on = on
                self.label = label
            def __enter__(self):
                open_records.append(self.label)
                undo_records.append(["open", self.label, self.on])
                return self
            def __exit__(self, *failure):
                undo_records.append(["close", open_records.pop()])
                return False

        def undo(on, label=None):
            return _Undo(on, label)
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
