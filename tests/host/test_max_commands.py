"""Inside 3ds Max every item of every preset of the 3ds Max preset folder is a
macroScript in the category "tarvisk" that runs it through _tarvisk.run,
defined through pymxs.runtime.execute and kept in step with the presets; a
Python or MaxScript item runs as one undo record. Each scenario is a 3ds Max
session of its own: the macroScripts are made as _tarvisk is imported."""

import os
import tempfile
import textwrap
import unittest

from hostfakes import PYMXS, QTMAX, SHIBOKEN6, run_scenario

SHIPPED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "hosts", "3dsmax", "macroscripts",
                       "tarvisk.mcr")

# A session: 3ds Max's main window, the user macros folder `macros` (whose
# macroScripts 3ds Max loads as it starts), the preset root `root`, helpers.
SESSION = """
import io, contextlib
import tarvisk_testqt
tarvisk_testqt.make_application()
tarvisk_testqt.answer_dialogs()
HOST = tarvisk_testqt.make_main_window("3ds Max")
import pymxs, qtmax, shiboken6
qtmax.main_window = shiboken6.Wrapper(HOST)
runtime = pymxs.runtime
MACROS = {macros!r}
runtime.user_macros = MACROS
runtime._start_session()
ROOT = {root!r}
os.environ["TARVISK_PRESET"] = ROOT
FOLDER = os.path.join(ROOT, "3dsmax")
FIELDS = ("description", "icon_path", "language", "name", "program_code", "program_path", "program_type")

def save_preset(name, items):
    os.makedirs(FOLDER, exist_ok=True)
    path = os.path.join(FOLDER, name + ".tvk")
    with open(path + ".new", "w", encoding="utf-8") as stream:
        json.dump([{{key: item.get(key, "") for key in FIELDS}} for item in items], stream)
    os.replace(path + ".new", path)

def ours():
    return {{name: macro for (category, name), macro in runtime.macros.items() if category == "tarvisk"}}

def files():
    return {{file: open(os.path.join(MACROS, file), encoding="utf-8").read() for file in os.listdir(MACROS)}}

def wait_until(condition):
    for _ in range(400):
        if condition():
            return
        tarvisk_testqt.process_events(50)
    raise AssertionError("the macroScripts did not follow the presets")
"""


class MaxCommands(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.root = os.path.join(folder.name, "presets")
        self.macros = os.path.join(folder.name, "usermacros")
        os.makedirs(self.macros)
        self.made = os.path.join(folder.name, "made.txt")
        self.items = [
            {"name": "Make file", "language": "python", "program_type": "code",
             "program_code": f"open({self.made!r}, 'w').write('made in ' + __name__)",
             "description": 'Writes "made.txt"\nin a folder'},
            {"name": "Teapot", "language": "MaxScript", "program_type": "code", "program_code": "teapot radius:10",
             "description": "A teapot"},
            {"name": "Fail", "language": "python", "program_type": "code", "program_code": "1 / 0"},
        ]
        # The palette's own actions, in the same category, as 3ds Max keeps
        # them once tarvisk.mcr has been run.
        with open(SHIPPED, encoding="utf-8") as stream:
            shipped = stream.read().split("\n\n")
        self.shipped = {"tarvisk-tarvisk.mcr": shipped[1].split("\n", 1)[1],
                        "tarvisk-tarvisk_floating.mcr": shipped[2].split("\n", 1)[1]}
        for file, text in self.shipped.items():
            with open(os.path.join(self.macros, file), "w", encoding="utf-8") as stream:
                stream.write(text)

    def session(self, code, items=None):
        setup = SESSION.format(macros=self.macros, root=self.root)
        setup += f"save_preset('tools', {(items or self.items)!r})\n"
        return run_scenario(setup + textwrap.dedent(code), PYMXS, QTMAX, SHIBOKEN6, with_stderr=True)

    def test_every_item_is_one_macroscript_defined_through_execute(self):
        (result, errors) = self.session("""
            import _tarvisk
            report({"ours": ours(), "defined": runtime.defined, "files": files()})
        """)
        names = {"tarvisk_tools_Make_file": self.items[0], "tarvisk_tools_Teapot": self.items[1],
                 "tarvisk_tools_Fail": self.items[2]}
        self.assertEqual(sorted(result["defined"]), sorted(names))
        self.assertEqual(sorted(result["ours"]), sorted([*names, "tarvisk", "tarvisk_floating"]))
        for name, item in names.items():
            with self.subTest(name):
                macro = result["ours"][name]
                self.assertEqual(macro["buttonText"], item["name"])
                self.assertEqual(macro["toolTip"], item.get("description", ""))
                self.assertIn("tarvisk-" + name + ".mcr", result["files"])
        for file, text in self.shipped.items():
            self.assertEqual(result["files"][file], text)
        self.assertNotIn("tarvisk:", errors)

    def test_an_action_runs_its_item_as_one_undo_record(self):
        (result, _) = self.session("""
            import _tarvisk
            runtime._run_macro("tarvisk", "tarvisk_tools_Make_file")
            runtime._run_macro("tarvisk", "tarvisk_tools_Teapot")
            report({"undo": pymxs.undo_records, "open": pymxs.open_records, "calls": runtime.calls})
        """)
        with open(self.made) as stream:
            self.assertEqual(stream.read(), "made in __main__")
        self.assertEqual(result["calls"], [["execute", "teapot radius:10"]])
        self.assertEqual(result["undo"], [["open", "Make file", True], ["close", "Make file"],
                                          ["open", "Teapot", True], ["close", "Teapot"]])
        self.assertEqual(result["open"], [])

    def test_a_failing_item_closes_its_undo_record(self):
        (result, errors) = self.session("""
            import _tarvisk
            runtime._run_macro("tarvisk", "tarvisk_tools_Fail")
            runtime.fail = '-- Unknown property: "radius"'
            listener = io.StringIO()
            with contextlib.redirect_stderr(listener):
                runtime._run_macro("tarvisk", "tarvisk_tools_Teapot")
            report({"undo": pymxs.undo_records, "open": pymxs.open_records, "listener": listener.getvalue(),
                    "boxes": tarvisk_testqt.dialogs_shown()})
        """)
        self.assertEqual(result["undo"], [["open", "Fail", True], ["close", "Fail"],
                                          ["open", "Teapot", True], ["close", "Teapot"]])
        self.assertEqual(result["open"], [])
        self.assertEqual(result["boxes"], [["critical", "Error", "division by zero"]])
        self.assertIn("ZeroDivisionError: division by zero", errors)
        self.assertTrue(result["listener"].startswith("tarvisk: running the item failed: Traceback"))
        self.assertTrue(result["listener"].endswith('RuntimeError: -- Unknown property: "radius"\n'))

    def test_a_renamed_item_replaces_its_macroscript_from_the_next_start(self):
        (result, _) = self.session(f"""
            import _tarvisk
            items = {self.items!r}
            items[1]["name"] = "Big teapot"
            save_preset("tools", items)
            wait_until(lambda: "tarvisk_tools_Big_teapot" in ours())
            # 3ds Max cannot forget the old action while it runs; it names
            # an item that is gone.
            listener = io.StringIO()
            with contextlib.redirect_stderr(listener):
                try:
                    runtime._run_macro("tarvisk", "tarvisk_tools_Teapot")
                    raised = None
                except LookupError as error:
                    raised = str(error)
            report({{"files": files(), "defined": runtime.defined, "raised": raised,
                     "listener": listener.getvalue()}})
        """)
        self.assertNotIn("tarvisk-tarvisk_tools_Teapot.mcr", result["files"])
        self.assertIn("tarvisk-tarvisk_tools_Big_teapot.mcr", result["files"])
        self.assertEqual(result["defined"][3:], ["tarvisk_tools_Big_teapot"])
        for file, text in self.shipped.items():
            self.assertEqual(result["files"][file], text)
        self.assertEqual(result["raised"], 'the preset "tools" has no item "Teapot"')
        self.assertEqual(result["listener"], 'tarvisk: the preset "tools" has no item "Teapot"\n')

    def test_next_start_defines_only_what_changed(self):
        self.session("""
            import _tarvisk
            report(None)
        """)
        items = [self.items[0], dict(self.items[1], description="A teapot, bigger"), self.items[2]]
        (result, errors) = self.session("""
            before = sorted(ours())
            import _tarvisk
            report({"before": before, "after": sorted(ours()), "defined": runtime.defined,
                    "files": sorted(files())})
        """, items)
        self.assertEqual(result["before"], result["after"])
        self.assertEqual(result["defined"], ["tarvisk_tools_Teapot"])
        self.assertEqual(result["files"], sorted([*self.shipped, "tarvisk-tarvisk_tools_Make_file.mcr",
                                                  "tarvisk-tarvisk_tools_Teapot.mcr",
                                                  "tarvisk-tarvisk_tools_Fail.mcr"]))
        self.assertNotIn("tarvisk:", errors)


if __name__ == "__main__":
    unittest.main()
