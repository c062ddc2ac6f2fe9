"""Inside Maya: the window is a child of Maya's main window, offers MEL and
Python, and runs MEL items through maya.mel.eval."""

import contextlib
import io
import os
import tempfile
import unittest

from hostfakes import MAYA, prepare, process_stderr, write_preset

_folder = tempfile.TemporaryDirectory()
prepare(os.path.join(_folder.name, "modules"), MAYA)

import tarvisk_testqt  # noqa: E402

tarvisk_testqt.make_application()
HOST = tarvisk_testqt.make_main_window("Maya")

import maya.mel  # noqa: E402
import maya.OpenMayaUI  # noqa: E402

maya.OpenMayaUI.MQtUtil.address = HOST

import _tarvisk  # noqa: E402

ROOT = os.path.join(_folder.name, "presets")
MEL_FILE = os.path.join(_folder.name, "my scripts", "make \"sphere\".mel")
MEL_CODE = 'string $s = "tarvisk";\nprint ($s + "\\n");\n'
# The file reaches MEL as one string literal, however its name reads.
MEL_SOURCE = 'source "' + MEL_FILE.replace('"', '\\"') + '";'
PYTHON_CODE = 'import sys\nsys.modules["maya.mel"].calls.append("python item ran in " + __name__)\n'
write_preset(os.path.join(ROOT, "maya", "sample.tvk"), [
    {"name": "code", "language": "MEL", "program_type": "code", "program_code": MEL_CODE},
    {"name": "file", "language": "MEL", "program_type": "file", "program_path": MEL_FILE},
    {"name": "python", "language": "python", "program_type": "code", "program_code": PYTHON_CODE},
    {"name": "max", "language": "MaxScript", "program_type": "code", "program_code": "box()"},
])


class MayaHost(unittest.TestCase):
    def setUp(self):
        maya.mel.calls.clear()

    def open(self):
        before = {w["address"] for w in tarvisk_testqt.widgets_named("tarviskWindow")}
        returned = _tarvisk.main(ROOT)
        new = [w for w in tarvisk_testqt.widgets_named("tarviskWindow") if w["address"] not in before]
        self.assertEqual(len(new), 1)
        return returned, new[0]

    def test_mode(self):
        self.assertEqual(_tarvisk._mode, "maya")

    def test_main_returns_true_with_window_under_host(self):
        returned, window = self.open()
        self.assertIs(returned, True)
        self.assertEqual(window["parent"], HOST)
        self.assertTrue(window["visible"])
        self.assertEqual(_tarvisk._tarviskWndInst.getPresetPath(), os.path.join(ROOT, "maya"))
        self.assertEqual(_tarvisk._tarviskWndInst.getAvailableLanguages(), ["MEL", "python"])

    def test_mel_items_reach_maya_mel_eval(self):
        _, window = self.open()
        self.assertEqual(tarvisk_testqt.item_names(window["address"]), ["code", "file", "python", "max"])
        tarvisk_testqt.click_item(window["address"], 0)
        tarvisk_testqt.click_item(window["address"], 1)
        self.assertEqual(maya.mel.calls, [MEL_CODE, MEL_SOURCE])

    def test_clicks_from_event_loop_take_the_interpreter_lock(self):
        _, window = self.open()
        for row in range(3):
            tarvisk_testqt.click_item(window["address"], row, unlocked=True)
        self.assertEqual(maya.mel.calls, [MEL_CODE, MEL_SOURCE,
                                          "python item ran in __main__"])

    def test_failures_are_written_to_the_script_console(self):
        # The Script Editor shows Python's sys.stderr; the process's own
        # stderr goes to the Output Window on Windows, out of sight.
        _, window = self.open()
        maya.mel.fail = 'Cannot find procedure "nope".'
        self.addCleanup(setattr, maya.mel, "fail", None)
        mel_error = ['mel.py", line', 'RuntimeError: Cannot find procedure "nope".\n']
        cases = [("MEL code", 0, mel_error), ("MEL file", 1, mel_error),
                 ("MaxScript in Maya", 3, ["No module named 'pymxs'\n"])]
        for name, row, expected in cases:
            with self.subTest(name):
                console = io.StringIO()
                with process_stderr() as hidden, contextlib.redirect_stderr(console):
                    tarvisk_testqt.click_item(window["address"], row, unlocked=True)
                text = console.getvalue()
                self.assertTrue(text.startswith("tarvisk: running the item failed: "), text)
                for part in expected:
                    self.assertIn(part, text)
                self.assertTrue(text.endswith(expected[-1]), text)
                self.assertNotIn("tarvisk:", hidden[0])

    def test_second_main_keeps_first_window_usable(self):
        _, first_window = self.open()
        first = _tarvisk._tarviskWndInst
        _, second_window = self.open()
        second = _tarvisk._tarviskWndInst
        self.assertNotEqual(first, second)
        visible = {w["address"] for w in tarvisk_testqt.widgets_named("tarviskWindow") if w["visible"]}
        self.assertLessEqual({first_window["address"], second_window["address"]}, visible)
        # The first window still works: its items run, its object answers.
        tarvisk_testqt.click_item(first_window["address"], 0)
        self.assertEqual(maya.mel.calls, [MEL_CODE])
        self.assertFalse(first.released)
        self.assertEqual(first.getPresetPath(), os.path.join(ROOT, "maya"))

        # Closing the first window releases its object, and only that one.
        self.assertTrue(tarvisk_testqt.close_widget(first_window["address"]))
        tarvisk_testqt.flush_deletes()
        self.assertTrue(first.released)
        self.assertFalse(tarvisk_testqt.widget_exists(first_window["address"]))
        with self.assertRaises(RuntimeError):
            first.getPresetPath()
        self.assertFalse(second.released)
        self.assertTrue(tarvisk_testqt.widget_exists(HOST))

    def test_bad_host_address_is_an_error_not_a_crash(self):
        current = _tarvisk._tarviskWndInst
        for address in (0, 12345):
            with self.subTest(address=address):
                maya.OpenMayaUI.MQtUtil.address = address
                try:
                    with self.assertRaises(RuntimeError):
                        _tarvisk.main(ROOT)
                finally:
                    maya.OpenMayaUI.MQtUtil.address = HOST
                # The error came before a new window object was made.
                self.assertEqual(_tarvisk._tarviskWndInst, current)


if __name__ == "__main__":
    unittest.main()
