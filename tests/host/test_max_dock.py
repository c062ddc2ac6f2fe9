"""Inside current 3ds Max, dock(): the palette lives in a dock widget of the
host's main window with a fixed object name, which the host's saved layout
puts back where it was."""

import os
import tempfile
import unittest

from hostfakes import PYMXS, QTMAX, SHIBOKEN6, prepare

_folder = tempfile.TemporaryDirectory()
prepare(os.path.join(_folder.name, "modules"), PYMXS, QTMAX, SHIBOKEN6)

import tarvisk_testqt  # noqa: E402

tarvisk_testqt.make_application()
tarvisk_testqt.answer_dialogs()
HOST = tarvisk_testqt.make_main_window("3ds Max")

import qtmax  # noqa: E402
import shiboken6  # noqa: E402

qtmax.main_window = shiboken6.Wrapper(HOST)

import _tarvisk  # noqa: E402

ROOT = os.path.join(_folder.name, "presets")
INI = os.path.join(ROOT, "3dsmax", "tarvisk.ini")
LEFT, RIGHT = 0x1, 0x2


def palettes():
    return [w for w in tarvisk_testqt.widgets_named("tarviskWindow") if not w["hidden"]]


def docks():
    return tarvisk_testqt.dock_widgets(HOST, "tarviskDock")


class MaxDock(unittest.TestCase):
    def tearDown(self):
        for dock in docks():
            tarvisk_testqt.close_widget(dock)
            tarvisk_testqt.delete_widget(dock)
        tarvisk_testqt.flush_deletes()
        qtmax.disabled.clear()

    def test_first_dock_puts_the_palette_in_a_dock_widget(self):
        self.assertIs(_tarvisk.dock(ROOT), True)
        [dock] = docks()
        [palette] = palettes()
        self.assertTrue(tarvisk_testqt.is_inside(palette["address"], dock))
        self.assertFalse(tarvisk_testqt.describe(palette["address"])["window"])
        self.assertEqual(tarvisk_testqt.describe(dock)["parent"], HOST)
        self.assertTrue(tarvisk_testqt.describe(dock)["visible"])
        self.assertEqual(tarvisk_testqt.dock_area(HOST, dock), RIGHT)
        # 3ds Max's shortcuts stay off while the dock has focus.
        self.assertEqual(qtmax.disabled, [[dock, True]])
        # The dock's title follows the palette's, unsaved marker included.
        _tarvisk._tarviskWndInst.setModified(True)
        self.assertEqual(tarvisk_testqt.describe(dock)["title"], "tarvisk *")

    def test_second_dock_raises_the_open_one(self):
        _tarvisk.dock(ROOT)
        first = _tarvisk._tarviskWndInst
        [palette] = palettes()
        self.assertIs(_tarvisk.dock(ROOT), True)
        self.assertEqual(len(docks()), 1)
        self.assertEqual(palettes(), [palette])
        self.assertEqual(_tarvisk._tarviskWndInst, first)

    def test_closing_the_dock_closes_the_palette_once_and_dock_brings_it_back(self):
        _tarvisk.dock(ROOT)
        [dock] = docks()
        _tarvisk._tarviskWndInst.setModified(True)
        asked = len(tarvisk_testqt.dialogs_shown())
        self.assertTrue(tarvisk_testqt.close_widget(dock))
        self.assertEqual(tarvisk_testqt.dialogs_shown()[asked:],
                         [["question", "Modified", "Current preset modified. Save now?"]])
        self.assertEqual(palettes(), [])
        self.assertIn("DockedWindow/state", tarvisk_testqt.read_settings(INI))

        # The same dock widget, in its place, with a new palette.
        _tarvisk.dock(ROOT)
        self.assertEqual(docks(), [dock])
        self.assertEqual(len(palettes()), 1)
        self.assertTrue(tarvisk_testqt.describe(dock)["visible"])

    def test_host_layout_puts_the_dock_back_where_it_was(self):
        # 3ds Max saves its main window's layout and restores it at start,
        # before the palette exists; the dock widget finds its place by name.
        _tarvisk.dock(ROOT)
        [dock] = docks()
        tarvisk_testqt.move_dock(HOST, dock, LEFT)
        layout = tarvisk_testqt.save_state(HOST)
        tarvisk_testqt.close_widget(dock)
        tarvisk_testqt.delete_widget(dock)
        self.assertTrue(tarvisk_testqt.restore_state(HOST, layout))

        _tarvisk.dock(ROOT)
        [dock] = docks()
        self.assertEqual(tarvisk_testqt.dock_area(HOST, dock), LEFT)


if __name__ == "__main__":
    unittest.main()
