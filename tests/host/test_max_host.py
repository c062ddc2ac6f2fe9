"""Inside current 3ds Max (pymxs and qtmax, no MaxPlus): the window is a child
of the main window that qtmax hands over, the host's shortcuts are kept off
the window, and MaxScript items run through pymxs."""

import contextlib
import io
import os
import tempfile
import unittest

from hostfakes import PYMXS, QTMAX, SHIBOKEN6, prepare, process_stderr, write_preset

_folder = tempfile.TemporaryDirectory()
prepare(os.path.join(_folder.name, "modules"), PYMXS, QTMAX, SHIBOKEN6)

import tarvisk_testqt  # noqa: E402

tarvisk_testqt.make_application()
HOST = tarvisk_testqt.make_main_window("3ds Max")

import pymxs  # noqa: E402
import qtmax  # noqa: E402
import shiboken6  # noqa: E402

qtmax.main_window = shiboken6.Wrapper(HOST)

import _tarvisk  # noqa: E402

ROOT = os.path.join(_folder.name, "presets")
MS_FILE = os.path.join(_folder.name, "max scripts", "teapot.ms")
MS_CODE = 'teapot radius:10\nprint "done"\n'
write_preset(os.path.join(ROOT, "3dsmax", "sample.tvk"), [
    {"name": "file", "language": "MaxScript", "program_type": "file", "program_path": MS_FILE},
    {"name": "code", "language": "MaxScript", "program_type": "code", "program_code": MS_CODE},
])


class MaxHost(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.returned = _tarvisk.main(ROOT)
        cls.window = tarvisk_testqt.widgets_named("tarviskWindow")[-1]

    def setUp(self):
        pymxs.runtime.calls.clear()

    def test_mode_and_languages(self):
        self.assertEqual(_tarvisk._mode, "3dsmax")
        self.assertEqual(_tarvisk._tarviskWndInst.getAvailableLanguages(), ["MaxScript", "python"])
        self.assertEqual(_tarvisk._tarviskWndInst.getPresetPath(), os.path.join(ROOT, "3dsmax"))

    def test_main_returns_true_with_window_under_host(self):
        self.assertIs(self.returned, True)
        self.assertEqual(self.window["parent"], HOST)
        self.assertTrue(self.window["visible"])

    def test_host_shortcuts_are_off_while_window_has_focus(self):
        self.assertEqual(qtmax.disabled, [[self.window["address"], True]])

    def test_maxscript_items_run_through_pymxs(self):
        tarvisk_testqt.click_item(self.window["address"], 0)
        tarvisk_testqt.click_item(self.window["address"], 1)
        self.assertEqual(pymxs.runtime.calls, [["executeScriptFile", MS_FILE], ["execute", MS_CODE]])

    def test_maxscript_errors_are_written_to_the_listener(self):
        # The MAXScript Listener shows Python's sys.stderr; the process's
        # stderr goes nowhere in 3ds Max.
        pymxs.runtime.fail = "-- Unknown property: \"radius\""
        self.addCleanup(setattr, pymxs.runtime, "fail", None)
        for row in (0, 1):
            with self.subTest(row=row):
                console = io.StringIO()
                with process_stderr() as hidden, contextlib.redirect_stderr(console):
                    tarvisk_testqt.click_item(self.window["address"], row, unlocked=True)
                text = console.getvalue()
                self.assertTrue(text.startswith("tarvisk: running the item failed: Traceback"), text)
                self.assertTrue(text.endswith('RuntimeError: -- Unknown property: "radius"\n'), text)
                self.assertNotIn("tarvisk:", hidden[0])


if __name__ == "__main__":
    unittest.main()
