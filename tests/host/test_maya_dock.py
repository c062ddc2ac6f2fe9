"""Inside Maya, dock(): the palette lives in a workspace control that Maya's
workspace keeps and restores through the control's uiScript."""

import os
import tempfile
import unittest

from hostfakes import MAYA, prepare, run_scenario, write_preset

_folder = tempfile.TemporaryDirectory()
prepare(os.path.join(_folder.name, "modules"), MAYA)

import tarvisk_testqt  # noqa: E402

tarvisk_testqt.make_application()
tarvisk_testqt.answer_dialogs()
HOST = tarvisk_testqt.make_main_window("Maya")

import maya.cmds  # noqa: E402
import maya.mel  # noqa: E402
import maya.OpenMayaUI  # noqa: E402

maya.OpenMayaUI.MQtUtil.address = HOST

import _tarvisk  # noqa: E402

NAME = "tarviskWorkspaceControl"
ROOT = os.path.join(_folder.name, "presets")
INI = os.path.join(ROOT, "maya", "tarvisk.ini")
write_preset(os.path.join(ROOT, "maya", "sample.tvk"), [
    {"name": "mel", "language": "MEL", "program_type": "code", "program_code": "polySphere;"},
])


def palettes():
    """The tarvisk windows that are not closed."""
    return [w for w in tarvisk_testqt.widgets_named("tarviskWindow") if not w["hidden"]]


def control_widget():
    return maya.cmds.controls[NAME]["widget"]


class MayaDock(unittest.TestCase):
    def setUp(self):
        maya.cmds.calls.clear()
        maya.mel.calls.clear()

    def tearDown(self):
        if NAME in maya.cmds.controls:
            maya.cmds.workspaceControl(NAME, edit=True, close=True)
        tarvisk_testqt.flush_deletes()

    def creations(self):
        return [flags for name, flags in maya.cmds.calls
                if name == NAME and not any(k in flags for k in ("exists", "edit", "e", "query", "q"))]

    def test_first_dock_makes_the_control_with_the_palette_inside(self):
        self.assertIs(_tarvisk.dock(ROOT), True)
        [flags] = self.creations()
        self.assertEqual(flags["label"], "tarvisk")
        self.assertIs(flags["retain"], False)
        self.assertEqual(flags["uiScript"], "import _tarvisk; _tarvisk._restore_dock(%r)" % ROOT)
        [palette] = palettes()
        self.assertTrue(tarvisk_testqt.is_inside(palette["address"], control_widget()))
        self.assertFalse(tarvisk_testqt.describe(palette["address"])["window"])
        self.assertTrue(palette["visible"])
        self.assertEqual(_tarvisk._tarviskWndInst.getPresetPath(), os.path.join(ROOT, "maya"))
        # The control's tab shows the title, unsaved marker included.
        _tarvisk._tarviskWndInst.setModified(True)
        self.assertEqual(maya.cmds.controls[NAME]["flags"]["label"], "tarvisk *")
        _tarvisk._tarviskWndInst.setModified(False)
        self.assertEqual(maya.cmds.controls[NAME]["flags"]["label"], "tarvisk")
        # The docked palette runs its items like the floating one.
        tarvisk_testqt.click_item(palette["address"], 0, unlocked=True)
        self.assertEqual(maya.mel.calls, ["polySphere;"])

    def test_second_dock_shows_and_raises_without_a_second_palette(self):
        _tarvisk.dock(ROOT)
        first = _tarvisk._tarviskWndInst
        [palette] = palettes()
        maya.cmds.calls.clear()

        self.assertIs(_tarvisk.dock(ROOT), True)
        self.assertEqual(self.creations(), [])
        self.assertEqual(palettes(), [palette])
        self.assertEqual(_tarvisk._tarviskWndInst, first)
        edits = [flags for name, flags in maya.cmds.calls if flags.get("edit")]
        self.assertIn({"edit": True, "restore": True}, edits)
        self.assertIn({"edit": True, "r": True}, edits)

    def test_closing_the_control_closes_the_palette_once(self):
        _tarvisk.dock(ROOT)
        _tarvisk._tarviskWndInst.setModified(True)
        asked = len(tarvisk_testqt.dialogs_shown())
        # The fake's close runs the closeCommand and then sends the control
        # a close event: both reach the palette, which closes once.
        maya.cmds.workspaceControl(NAME, edit=True, close=True)
        tarvisk_testqt.flush_deletes()
        questions = tarvisk_testqt.dialogs_shown()[asked:]
        self.assertEqual(questions, [["question", "Modified", "Current preset modified. Save now?"]])
        self.assertEqual(palettes(), [])
        settings = tarvisk_testqt.read_settings(INI)
        self.assertIn("DockedWindow/state", settings)
        self.assertEqual(settings["MainWindow/preset"], "sample")

    def test_docked_place_is_kept_apart_from_the_floating_window(self):
        _tarvisk.main(ROOT)
        [floating] = palettes()
        tarvisk_testqt.close_widget(floating["address"])
        tarvisk_testqt.flush_deletes()
        before = tarvisk_testqt.read_settings(INI)
        self.assertIn("MainWindow/geometry", before)

        _tarvisk.dock(ROOT)
        maya.cmds.workspaceControl(NAME, edit=True, close=True)
        tarvisk_testqt.flush_deletes()
        after = tarvisk_testqt.read_settings(INI)
        for key in ("MainWindow/geometry", "MainWindow/state"):
            self.assertEqual(after[key], before[key], key)
        self.assertIn("DockedWindow/state", after)
        self.assertNotIn("DockedWindow/geometry", after)

    def test_ui_script_puts_a_palette_into_a_control_that_lost_its_own(self):
        # Maya ends with the palette docked: the control and the palette go
        # without a closeCommand; the workspace keeps the control. At the
        # next start Maya makes the control again and runs its uiScript.
        _tarvisk.dock(ROOT)
        earlier = _tarvisk._tarviskWndInst
        saved = os.path.join(_folder.name, "workspace.json")
        maya.cmds._end_session(saved)
        self.assertEqual(palettes(), [])

        maya.cmds._start_session(saved)
        [palette] = palettes()
        self.assertTrue(tarvisk_testqt.is_inside(palette["address"], control_widget()))
        self.assertNotEqual(_tarvisk._tarviskWndInst, earlier)
        self.assertEqual(_tarvisk._tarviskWndInst.getPresetPath(), os.path.join(ROOT, "maya"))
        # The restored control closes the palette the normal way too.
        self.assertEqual(maya.cmds.controls[NAME]["flags"]["closeCommand"],
                         "import _tarvisk; _tarvisk._dock_closed()")


class MayaRestart(unittest.TestCase):
    def test_palette_comes_back_in_a_new_maya_session(self):
        # Two processes: docking with a display mode chosen and Maya ended,
        # then a fresh Maya that restores its workspace.
        with tempfile.TemporaryDirectory() as work:
            root = os.path.join(work, "presets")
            saved = os.path.join(work, "workspace.json")
            common = f"""
                import tarvisk_testqt
                tarvisk_testqt.make_application()
                tarvisk_testqt.answer_dialogs()
                import maya.OpenMayaUI, maya.cmds
                maya.OpenMayaUI.MQtUtil.address = tarvisk_testqt.make_main_window("Maya")
                root, saved = {root!r}, {saved!r}
            """
            first = run_scenario(common + """
                import _tarvisk
                _tarvisk.dock(root)
                palette = tarvisk_testqt.widgets_named("tarviskWindow")[0]["address"]
                maya.cmds._end_session(saved)
                report(tarvisk_testqt.widget_exists(palette))
            """, MAYA)
            self.assertIs(first, False)
            second = run_scenario(common + """
                maya.cmds._start_session(saved)
                imported_by_ui_script = "_tarvisk" in sys.modules
                [palette] = tarvisk_testqt.widgets_named("tarviskWindow")
                control = maya.cmds.controls["tarviskWorkspaceControl"]["widget"]
                import _tarvisk
                report({"inside": tarvisk_testqt.is_inside(palette["address"], control),
                        "visible": palette["visible"],
                        "imported_by_ui_script": imported_by_ui_script,
                        "preset_path": _tarvisk._tarviskWndInst.getPresetPath()})
            """, MAYA)
            self.assertEqual(second, {"inside": True, "visible": True, "imported_by_ui_script": True,
                                      "preset_path": os.path.join(root, "maya")})


if __name__ == "__main__":
    unittest.main()
