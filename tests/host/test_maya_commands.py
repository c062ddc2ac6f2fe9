"""Inside Maya every item of every preset of the Maya preset folder is a
runtime command that runs it through _tarvisk.run, kept in step with the
presets; a Python or MEL item runs as one undo chunk; _tarvisk.run runs items
by name. Each scenario is a Maya session of its own: the commands are made as
_tarvisk is imported."""

import os
import tempfile
import textwrap
import unittest

from hostfakes import MAYA, run_scenario

CATEGORY = "Custom Scripts.tarvisk"

# A session: Maya's main window, the preset root in `root` (made before the
# snippet runs, from `presets`), and helpers. The snippet imports _tarvisk.
SESSION = """
import io, contextlib
import tarvisk_testqt
tarvisk_testqt.make_application()
tarvisk_testqt.answer_dialogs()
HOST = tarvisk_testqt.make_main_window("Maya")
import maya.cmds as cmds
import maya.mel
import maya.OpenMayaUI
maya.OpenMayaUI.MQtUtil.address = HOST
ROOT = {root!r}
os.environ["TARVISK_PRESET"] = ROOT
FOLDER = os.path.join(ROOT, "maya")
FIELDS = ("description", "icon_path", "language", "name", "program_code", "program_path", "program_type")

def save_preset(name, items):
    # As tarvisk and most editors save: a new file put in place at once.
    os.makedirs(FOLDER, exist_ok=True)
    path = os.path.join(FOLDER, name + ".tvk")
    with open(path + ".new", "w", encoding="utf-8") as stream:
        json.dump([{{key: item.get(key, "") for key in FIELDS}} for item in items], stream)
    os.replace(path + ".new", path)

def ours():
    return {{name: flags for name, flags in cmds.runtime_commands.items() if flags.get("category") == {category!r}}}

def creations():
    return [name for name, flags in cmds.runtime_calls
            if not any(flags.get(key) for key in ("exists", "query", "edit"))]

def changes():
    return [[name, sorted(flags)] for name, flags in cmds.runtime_calls if flags.get("edit")]

def wait_until(condition):
    for _ in range(400):
        if condition():
            return
        tarvisk_testqt.process_events(50)
    raise AssertionError("the runtime commands did not follow the presets")

def console(call):
    # What the Script Editor shows: Python's sys.stderr.
    text = io.StringIO()
    with contextlib.redirect_stderr(text):
        result = call()
    return result, text.getvalue()
"""


def python_writing(path, text):
    return f"with open({path!r}, 'w') as stream:\n    stream.write({text!r} + __name__)\n"


class MayaCommands(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name
        self.root = os.path.join(self.folder, "presets")
        self.made = os.path.join(self.folder, "made.txt")
        self.sample = [
            {"name": "Make file", "language": "python", "program_type": "code",
             "program_code": python_writing(self.made, "made in "), "description": "Writes a file"},
            {"name": "Hello MEL", "language": "MEL", "program_type": "code", "program_code": 'print "hello";',
             "description": "Says hello"},
            {"name": "Sphere (big)", "language": "MEL", "program_type": "code", "program_code": "polySphere -r 10;",
             "description": "A big sphere"},
            # The second item of a name is not the one run by name: no command.
            {"name": "Hello MEL", "language": "MEL", "program_type": "code", "program_code": "print 2;",
             "description": "Says hello again"},
        ]
        self.tools = [
            {"name": "Fail", "language": "python", "program_type": "code",
             "program_code": "raise RuntimeError('tool broke')"},
            {"name": "Exit", "language": "python", "program_type": "code", "program_code": "raise SystemExit(4)"},
            {"name": "MEL fail", "language": "MEL", "program_type": "code", "program_code": "nope;"},
            {"name": "Odd kind", "language": "exe", "program_type": "code", "program_code": "ls"},
        ]

    def session(self, code, presets=True, with_stderr=False):
        setup = SESSION.format(root=self.root, category=CATEGORY)
        if presets:
            setup += f"save_preset('sample', {self.sample!r})\nsave_preset('tools', {self.tools!r})\n"
        return run_scenario(setup + textwrap.dedent(code), MAYA, with_stderr=with_stderr)

    def test_every_item_is_one_runtime_command_in_the_tarvisk_category(self):
        result = self.session("""
            import _tarvisk
            report({"ours": ours(), "creations": creations()})
        """)
        expected = {
            "tarvisk_sample_Make_file": ("sample", "Make file", "Writes a file"),
            "tarvisk_sample_Hello_MEL": ("sample", "Hello MEL", "Says hello"),
            "tarvisk_sample_Sphere_big": ("sample", "Sphere (big)", "A big sphere"),
            "tarvisk_tools_Fail": ("tools", "Fail", ""),
            "tarvisk_tools_Exit": ("tools", "Exit", ""),
            "tarvisk_tools_MEL_fail": ("tools", "MEL fail", ""),
            "tarvisk_tools_Odd_kind": ("tools", "Odd kind", ""),
        }
        self.assertEqual(sorted(result["ours"]), sorted(expected))
        self.assertEqual(sorted(result["creations"]), sorted(expected))
        for name, (preset, item, description) in expected.items():
            with self.subTest(name):
                flags = result["ours"][name]
                self.assertEqual(flags["category"], CATEGORY)
                self.assertEqual(flags["annotation"], description)
                self.assertEqual(flags["commandLanguage"], "python")
                self.assertEqual(flags["command"],
                                 f"import _tarvisk; _tarvisk.run({preset!r}, {item!r})  # kept by tarvisk")
                self.assertEqual(flags["keywords"], f"{preset};{item}")
                self.assertEqual(flags["label"], item)
                self.assertFalse(flags.get("default"))

    def test_a_command_runs_its_item_as_one_undo_chunk(self):
        result = self.session("""
            import _tarvisk
            cmds._invoke("tarvisk_sample_Make_file")
            cmds._invoke("tarvisk_sample_Hello_MEL")
            cmds._invoke("tarvisk_sample_Sphere_big")
            report({"chunks": cmds.chunks, "open": cmds.open_chunks, "mel": maya.mel.calls})
        """)
        with open(self.made) as stream:
            self.assertEqual(stream.read(), "made in __main__")
        self.assertEqual(result["mel"], ['print "hello";', "polySphere -r 10;"])
        self.assertEqual(result["chunks"], [["open", "Make file"], ["close", "Make file"],
                                            ["open", "Hello MEL"], ["close", "Hello MEL"],
                                            ["open", "Sphere (big)"], ["close", "Sphere (big)"]])
        self.assertEqual(result["open"], [])

    def test_a_failing_item_closes_its_undo_chunk(self):
        result = self.session("""
            import _tarvisk
            maya.mel.fail = 'Cannot find procedure "nope".'
            outcome = {}
            for name in ("tarvisk_tools_Fail", "tarvisk_tools_Exit", "tarvisk_tools_MEL_fail"):
                before = len(cmds.chunks)
                _, text = console(lambda: cmds._invoke(name))
                outcome[name] = {"chunks": cmds.chunks[before:], "open": list(cmds.open_chunks), "console": text}
            # A failing Python item shows its box, as a click does.
            outcome["boxes"] = tarvisk_testqt.dialogs_shown()
            report(outcome)
        """)
        cases = {"tarvisk_tools_Fail": ("Fail", "RuntimeError: tool broke"),
                 "tarvisk_tools_Exit": ("Exit", "SystemExit: 4"),
                 "tarvisk_tools_MEL_fail": ("MEL fail", 'RuntimeError: Cannot find procedure "nope".')}
        for name, (item, failure) in cases.items():
            with self.subTest(item):
                self.assertEqual(result[name]["chunks"], [["open", item], ["close", item]])
                self.assertEqual(result[name]["open"], [])
                self.assertIn(failure, result[name]["console"])
        self.assertIn("tarvisk: running the item failed: ", result["tarvisk_tools_MEL_fail"]["console"])
        self.assertEqual(result["boxes"], [["critical", "Error", "tool broke"], ["critical", "Error", "4"]])

    def test_run_by_name_with_an_unknown_name_raises_lookup_error_and_runs_nothing(self):
        result = self.session("""
            import _tarvisk
            outcome = {}
            for preset, item in (("nope", "Hello MEL"), ("sample", "nope")):
                try:
                    _, text = console(lambda: _tarvisk.run(preset, item))
                    outcome[preset] = "returned"
                except LookupError as error:
                    outcome[preset] = [type(error).__name__, str(error)]
            report({"outcome": outcome, "mel": maya.mel.calls, "chunks": cmds.chunks,
                    "boxes": tarvisk_testqt.dialogs_shown()})
        """)
        folder = os.path.join(self.root, "maya")
        self.assertEqual(result["outcome"]["nope"],
                         ["LookupError", f'there is no preset "nope" in "{folder}"'])
        self.assertEqual(result["outcome"]["sample"],
                         ["LookupError", 'the preset "sample" has no item "nope"'])
        self.assertEqual(result["mel"], [])
        self.assertEqual(result["chunks"], [])
        self.assertEqual(result["boxes"], [])

    def test_unknown_name_is_written_to_the_script_console(self):
        result = self.session("""
            import _tarvisk
            text = io.StringIO()
            with contextlib.redirect_stderr(text):
                try:
                    _tarvisk.run("sample", "nope")
                except LookupError:
                    pass
            report(text.getvalue())
        """)
        self.assertEqual(result, 'tarvisk: the preset "sample" has no item "nope"\n')

    def test_run_by_name_runs_as_a_click_whether_or_not_a_palette_is_open(self):
        # Boxes go over the open palette, else over Maya's main window; the
        # item runs the same either way, and the palette keeps its preset.
        result = self.session("""
            import _tarvisk
            before = _tarvisk.run("sample", "Hello MEL")
            _tarvisk.run("tools", "Odd kind")
            _tarvisk.main()
            palette = tarvisk_testqt.widgets_named("tarviskWindow")[-1]["address"]
            after = _tarvisk.run("sample", "Hello MEL")
            _tarvisk.run("tools", "Odd kind")
            report({"returned": [before, after], "mel": maya.mel.calls, "boxes": tarvisk_testqt.dialogs_shown(),
                    "parents": tarvisk_testqt.critical_parents(), "host": HOST, "palette": palette,
                    "items": tarvisk_testqt.item_names(palette), "chunks": cmds.chunks})
        """)
        self.assertEqual(result["returned"], [True, True])
        self.assertEqual(result["mel"], ['print "hello";', 'print "hello";'])
        self.assertEqual(result["boxes"], [["critical", "Error", "unknown program type: exe_code"]] * 2)
        self.assertEqual(result["parents"], [result["host"], result["palette"]])
        self.assertEqual(result["chunks"], [["open", "Hello MEL"], ["close", "Hello MEL"]] * 2)
        # The palette opened the last preset ("sample", as on every first
        # start), not the one run by name.
        self.assertEqual(result["items"], ["Make file", "Hello MEL", "Sphere (big)", "Hello MEL"])

    def test_a_click_in_the_palette_is_one_undo_chunk_too(self):
        result = self.session("""
            import _tarvisk
            _tarvisk.main()
            palette = tarvisk_testqt.widgets_named("tarviskWindow")[-1]["address"]
            tarvisk_testqt.click_item(palette, 1, unlocked=True)
            report({"mel": maya.mel.calls, "chunks": cmds.chunks})
        """)
        self.assertEqual(result["mel"], ['print "hello";'])
        self.assertEqual(result["chunks"], [["open", "Hello MEL"], ["close", "Hello MEL"]])

    def test_a_renamed_item_changes_its_command_and_nothing_else(self):
        result = self.session(f"""
            import _tarvisk
            cmds.runtime_calls.clear()
            sample = {self.sample!r}
            sample[2]["name"] = "Sphere (huge)"
            save_preset("sample", sample)
            wait_until(lambda: "tarvisk_sample_Sphere_huge" in cmds.runtime_commands)
            report({{"ours": ours(), "creations": creations(), "changes": changes(),
                     "deleted": [name for name, flags in cmds.runtime_calls if flags.get("delete")]}})
        """)
        self.assertNotIn("tarvisk_sample_Sphere_big", result["ours"])
        self.assertEqual(result["ours"]["tarvisk_sample_Sphere_huge"]["command"],
                         "import _tarvisk; _tarvisk.run('sample', 'Sphere (huge)')  # kept by tarvisk")
        self.assertEqual(result["ours"]["tarvisk_sample_Sphere_huge"]["annotation"], "A big sphere")
        self.assertEqual(result["creations"], ["tarvisk_sample_Sphere_huge"])
        self.assertEqual(result["deleted"], ["tarvisk_sample_Sphere_big"])
        self.assertEqual(result["changes"], [["tarvisk_sample_Sphere_big", ["delete", "edit"]]])
        self.assertEqual(len(result["ours"]), 7)

    def test_a_preset_written_in_place_is_followed_too(self):
        result = self.session(f"""
            import _tarvisk
            sample = {self.sample!r}
            sample[0]["description"] = "Writes a file, now in place"
            with open(os.path.join(FOLDER, "sample.tvk"), "w", encoding="utf-8") as stream:
                json.dump([{{key: item.get(key, "") for key in FIELDS}} for item in sample], stream)
            wait_until(lambda: cmds.runtime_commands["tarvisk_sample_Make_file"]["annotation"].endswith("in place"))
            report(changes())
        """)
        self.assertEqual(result, [["tarvisk_sample_Make_file", ["annotation", "category", "command",
                                                                 "commandLanguage", "edit", "keywords", "label"]]])

    def test_runtime_commands_that_tarvisk_did_not_make_are_never_touched(self):
        result = self.session(f"""
            mine = {{
                # In tarvisk's category, by name and command someone else's.
                "myTool": dict(category={CATEGORY!r}, command="print('mine')", commandLanguage="python",
                               annotation="mine"),
                # tarvisk's kind of name, but no command of tarvisk's shape.
                "tarvisk_sample_Old": dict(category={CATEGORY!r}, commandLanguage="python",
                                           command="import _tarvisk; _tarvisk.run('sample', 'Old')"),
                # The very name that tarvisk would give an item.
                "tarvisk_sample_Make_file": dict(category="Custom Scripts", command="polyCube;"),
            }}
            for name, flags in mine.items():
                cmds.runTimeCommand(name, **flags)
            kept = {{name: dict(cmds.runtime_commands[name]) for name in mine}}
            import _tarvisk
            sample = {self.sample!r}
            sample[1]["name"] = "Hello there"
            save_preset("sample", sample)
            wait_until(lambda: "tarvisk_sample_Hello_there" in cmds.runtime_commands)
            touched = [name for name, flags in cmds.runtime_calls[len(mine):]
                       if name in mine and (flags.get("edit") or flags.get("delete"))]
            report({{"kept": kept, "now": {{name: cmds.runtime_commands.get(name) for name in mine}},
                     "touched": touched, "ours": ours()}})
        """)
        self.assertEqual(result["now"], result["kept"])
        self.assertEqual(result["touched"], [])
        # The item whose name someone else has gets the name with its hash.
        made = [name for name, flags in result["ours"].items() if "'Make file'" in flags["command"]]
        self.assertEqual(len(made), 1)
        self.assertRegex(made[0], r"^tarvisk_sample_Make_file_[0-9a-f]{6}$")

    def test_a_palette_that_makes_the_preset_folder_brings_its_items(self):
        # No preset folder when the module is imported: no commands, nothing
        # made; the first palette seeds the folder with Maya's samples.
        result = self.session("""
            import _tarvisk
            before = sorted(ours())
            _tarvisk.main()
            report({"before": before, "after": sorted(ours())})
        """, presets=False)
        self.assertEqual(result["before"], [])
        self.assertEqual(result["after"], ["tarvisk_sample_Hello_MEL", "tarvisk_sample_Poly_cube",
                                           "tarvisk_sample_Poly_sphere"])


class MayaSessions(unittest.TestCase):
    """Maya keeps user runtime commands in its preferences from one session
    to the next; tarvisk's are among them."""

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.root = os.path.join(folder.name, "presets")
        self.preferences = os.path.join(folder.name, "userRunTimeCommands.json")
        self.items = [
            {"name": "One", "language": "MEL", "program_type": "code", "program_code": "one;", "description": "1"},
            {"name": "Two", "language": "MEL", "program_type": "code", "program_code": "two;", "description": "2"},
        ]

    def session(self, code, items=None):
        setup = SESSION.format(root=self.root, category=CATEGORY)
        setup += f"save_preset('tools', {(items or self.items)!r})\n"
        setup += f"PREFERENCES = {self.preferences!r}\n"
        setup += "if os.path.exists(PREFERENCES):\n    cmds._load_preferences(PREFERENCES)\n"
        return run_scenario(setup + textwrap.dedent(code), MAYA, with_stderr=True)

    def first_session(self):
        return self.session("""
            cmds.runTimeCommand("myTool", category="Custom Scripts.tarvisk", command="print('mine')")
            import _tarvisk
            cmds._save_preferences(PREFERENCES)
            report(sorted(ours()))
        """)

    def test_next_session_keeps_every_name_and_makes_no_duplicates(self):
        (first, _) = self.first_session()
        self.assertEqual(first, ["myTool", "tarvisk_tools_One", "tarvisk_tools_Two"])
        # Between the sessions an item's description changed: its command is
        # changed, not made anew, so a hotkey on it stays.
        items = [dict(self.items[0], description="one, better"), self.items[1]]
        (second, errors) = self.session("""
            import _tarvisk
            report({"ours": ours(), "creations": creations(), "changes": changes(),
                    "mine": cmds.runtime_commands["myTool"]["command"]})
        """, items)
        self.assertEqual(sorted(second["ours"]), first)
        self.assertEqual(second["creations"], [])
        self.assertEqual([name for name, _ in second["changes"]], ["tarvisk_tools_One"])
        self.assertEqual(second["ours"]["tarvisk_tools_One"]["annotation"], "one, better")
        self.assertEqual(second["mine"], "print('mine')")
        self.assertNotIn("tarvisk:", errors)

    def test_registration_turned_off_removes_only_tarvisk_commands(self):
        self.first_session()
        (second, _) = self.session("""
            with open(os.path.join(FOLDER, "tarvisk.ini"), "w") as stream:
                stream.write("[Host]\\nregisterCommands=false\\n")
            import _tarvisk
            report({"ours": sorted(ours()), "all": sorted(cmds.runtime_commands)})
        """)
        self.assertEqual(second["ours"], ["myTool"])
        self.assertEqual(second["all"], ["myTool"])

    def test_a_preset_that_cannot_be_read_keeps_its_commands(self):
        self.first_session()
        (second, errors) = self.session("""
            with open(os.path.join(FOLDER, "tools.tvk"), "w") as stream:
                stream.write('[{"name": "One", ')
            import _tarvisk
            report(sorted(ours()))
        """)
        self.assertEqual(second, ["myTool", "tarvisk_tools_One", "tarvisk_tools_Two"])
        self.assertEqual(errors.count('tarvisk: the commands of the preset "tools" stay as they are: '), 1)

    def test_an_unreachable_preset_folder_leaves_the_commands_alone(self):
        self.first_session()
        (second, _) = self.session("""
            import shutil
            shutil.rmtree(ROOT)
            import _tarvisk
            report(sorted(ours()))
        """)
        self.assertEqual(second, ["myTool", "tarvisk_tools_One", "tarvisk_tools_Two"])


if __name__ == "__main__":
    unittest.main()
