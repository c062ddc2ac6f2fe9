"""Inside 3ds Max up to 2021 (pymxs and MaxPlus, Qt 5 wrappers): the main
window comes from MaxPlus through shiboken2, and MaxScript code runs through
MaxPlus.Core.EvalMAXScript."""

import os
import tempfile
import unittest

from hostfakes import MAXPLUS, PYMXS, SHIBOKEN2, prepare, write_preset

_folder = tempfile.TemporaryDirectory()
prepare(os.path.join(_folder.name, "modules"), PYMXS, MAXPLUS, SHIBOKEN2)

import tarvisk_testqt  # noqa: E402

tarvisk_testqt.make_application()
HOST = tarvisk_testqt.make_main_window("3ds Max")

import MaxPlus  # noqa: E402
import pymxs  # noqa: E402
import shiboken2  # noqa: E402

MaxPlus.main_window = shiboken2.Wrapper(HOST)

import _tarvisk  # noqa: E402

ROOT = os.path.join(_folder.name, "presets")
MS_FILE = os.path.join(_folder.name, "scripts", "box.ms")
MS_CODE = "box()\n"
write_preset(os.path.join(ROOT, "3dsmax", "sample.tvk"), [
    {"name": "file", "language": "MaxScript", "program_type": "file", "program_path": MS_FILE},
    {"name": "code", "language": "MaxScript", "program_type": "code", "program_code": MS_CODE},
])


class MaxPlusHost(unittest.TestCase):
    def test_window_under_maxplus_main_window_and_items_run(self):
        self.assertEqual(_tarvisk._mode, "3dsmax")
        self.assertIs(_tarvisk.main(ROOT), True)
        window = tarvisk_testqt.widgets_named("tarviskWindow")[-1]
        self.assertEqual(window["parent"], HOST)

        tarvisk_testqt.click_item(window["address"], 0)
        tarvisk_testqt.click_item(window["address"], 1)
        self.assertEqual(pymxs.runtime.calls, [["executeScriptFile", MS_FILE]])
        self.assertEqual(MaxPlus.Core.calls, [MS_CODE])


if __name__ == "__main__":
    unittest.main()
