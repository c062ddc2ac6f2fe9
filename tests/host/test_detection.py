"""Host detection when _tarvisk is imported: precedence and swallowed errors."""

import os
import unittest

from hostfakes import (MAXPLUS, MAXPLUS_EXITING, MAYA, MAYA_BROKEN, PACKAGE_DIR, PYMXS, PYMXS_BROKEN, QTMAX,
                       run_scenario)

IMPORT_AND_REPORT = """
    import _tarvisk
    report({"mode": _tarvisk._mode,
            "modules": sorted(m for m in ("maya", "maya.OpenMayaUI", "pymxs", "MaxPlus", "qtmax")
                              if m in sys.modules)})
"""


class Detection(unittest.TestCase):
    def test_mode_by_available_host_modules(self):
        cases = [
            ("no host", [], "Standalone"),
            ("maya", [MAYA], "maya"),
            ("pymxs with MaxPlus", [PYMXS, MAXPLUS], "3dsmax"),
            ("pymxs with qtmax", [PYMXS, QTMAX], "3dsmax"),
            ("pymxs alone", [PYMXS], "Standalone"),
            ("MaxPlus without pymxs", [MAXPLUS], "Standalone"),
            ("qtmax without pymxs", [QTMAX], "Standalone"),
            ("both hosts", [PYMXS, MAXPLUS, MAYA], "maya"),
            ("both hosts, current 3ds Max", [PYMXS, QTMAX, MAYA], "maya"),
            ("maya raises on import", [MAYA_BROKEN], "Standalone"),
            ("maya raises, 3ds Max there", [MAYA_BROKEN, PYMXS, QTMAX], "3dsmax"),
            ("pymxs raises", [PYMXS_BROKEN, MAXPLUS], "Standalone"),
            ("MaxPlus asks to exit", [PYMXS, MAXPLUS_EXITING], "Standalone"),
        ]
        for name, fakes, mode in cases:
            with self.subTest(name):
                self.assertEqual(run_scenario(IMPORT_AND_REPORT, *fakes)["mode"], mode)

    def test_detection_imports_only_the_detection_modules(self):
        # maya.OpenMayaUI belongs to main(), not to the import.
        result = run_scenario(IMPORT_AND_REPORT, MAYA, PYMXS, MAXPLUS)
        self.assertEqual(result["modules"], ["MaxPlus", "maya", "pymxs"])

    def test_pymxs_failing_stops_before_maxplus(self):
        result = run_scenario(IMPORT_AND_REPORT, PYMXS_BROKEN, MAXPLUS)
        self.assertNotIn("MaxPlus", result["modules"])

    def test_module_values_after_import(self):
        result = run_scenario("""
            import _tarvisk
            report({"path": _tarvisk.tarvisk_path, "window": repr(_tarvisk._tarviskWndInst),
                    "main": callable(_tarvisk.main), "error": hasattr(_tarvisk, "no_such_name")})
        """)
        self.assertEqual(result, {"path": os.path.abspath(PACKAGE_DIR), "window": "None", "main": True,
                                  "error": False})


if __name__ == "__main__":
    unittest.main()
