"""main() where no host hands over a main window: without an application
object, or in "Standalone" mode."""

import unittest

from hostfakes import MAYA, run_scenario

# The tool window loaded from its UI file, as the Qt helper lists it.
WINDOWS = 'tarvisk_testqt.widgets_named("tarviskWindow")'


class EntryWithoutHostWindow(unittest.TestCase):
    def test_host_without_application_object(self):
        # A host running without its user interface: main makes the
        # application object, shows the window without parent, runs no loop.
        result = run_scenario(f"""
            import _tarvisk, tarvisk_testqt
            had_application = tarvisk_testqt.has_application()
            returned = _tarvisk.main(os.path.join(work, "presets"))
            report({{"mode": _tarvisk._mode, "returned": returned, "had": had_application,
                     "has": tarvisk_testqt.has_application(), "windows": {WINDOWS},
                     "accessor_loaded": "maya.OpenMayaUI" in sys.modules,
                     "preset_path": _tarvisk._tarviskWndInst.getPresetPath()}})
        """, MAYA)
        self.assertEqual(result["mode"], "maya")
        self.assertIs(result["returned"], True)
        self.assertFalse(result["had"])
        self.assertTrue(result["has"])
        self.assertEqual(len(result["windows"]), 1)
        self.assertEqual(result["windows"][0]["parent"], 0)
        self.assertTrue(result["windows"][0]["visible"])
        self.assertFalse(result["accessor_loaded"])
        self.assertTrue(result["preset_path"].endswith("/maya"))

    def test_host_with_application_object_without_widgets(self):
        # A host in batch mode that runs a core application object: an
        # error for the caller, and the host process lives on.
        result = run_scenario("""
            import tarvisk_testqt
            tarvisk_testqt.make_core_application()
            import _tarvisk
            try:
                _tarvisk.main(os.path.join(work, "presets"))
                report("returned")
            except RuntimeError as error:
                report(["RuntimeError", repr(_tarvisk._tarviskWndInst)])
        """, MAYA)
        self.assertEqual(result, ["RuntimeError", "None"])

    def test_standalone_with_existing_application_object(self):
        # Some other program runs its own application object: show, no
        # parent, no second event loop.
        result = run_scenario(f"""
            import tarvisk_testqt
            tarvisk_testqt.make_application()
            import _tarvisk
            returned = _tarvisk.main(os.path.join(work, "presets"))
            report({{"mode": _tarvisk._mode, "returned": returned, "windows": {WINDOWS},
                     "languages": _tarvisk._tarviskWndInst.getAvailableLanguages()}})
        """)
        self.assertEqual(result["mode"], "Standalone")
        self.assertIs(result["returned"], True)
        self.assertEqual([(w["parent"], w["visible"]) for w in result["windows"]], [(0, True)])
        self.assertEqual(result["languages"], ["bat", "exe", "python"])

    def test_standalone_without_application_runs_loop_and_ends_process(self):
        # The loop ends when the last window closes; the exit code goes to
        # SystemExit, after the window's close handling wrote its settings.
        result = run_scenario("""
            import tarvisk_testqt, _tarvisk
            tarvisk_testqt.close_windows_once_loop_runs()
            root = os.path.join(work, "presets")
            try:
                _tarvisk.main(tarvisk_preset=root)
                outcome = "returned"
            except SystemExit as end:
                outcome = ["SystemExit", end.code]
            report({"outcome": outcome,
                     "settings": os.path.exists(os.path.join(root, "Standalone", "tarvisk.ini"))})
        """)
        self.assertEqual(result, {"outcome": ["SystemExit", 0], "settings": True})

    def test_standalone_reports_stay_on_the_process_stderr(self):
        # Without a host there is no script console: a failing item is
        # reported on the process's own stderr, not on Python's sys.stderr.
        (console, stderr) = run_scenario("""
            import io, tarvisk_testqt
            tarvisk_testqt.make_application()
            import _tarvisk
            root = os.path.join(work, "presets")
            os.makedirs(os.path.join(root, "Standalone"))
            with open(os.path.join(root, "Standalone", "sample.tvk"), "w") as preset:
                json.dump([{"name": "mel", "icon_path": "", "description": "", "language": "MEL",
                            "program_type": "code", "program_path": "", "program_code": "ls;"}], preset)
            _tarvisk.main(root)
            window = tarvisk_testqt.widgets_named("tarviskWindow")[0]["address"]
            sys.stderr = io.StringIO()
            tarvisk_testqt.click_item(window, 0)
            report(sys.stderr.getvalue())
        """, with_stderr=True)
        self.assertEqual(console, "")
        self.assertIn("tarvisk: running the item failed: ModuleNotFoundError: No module named 'maya'\n", stderr)

    def test_preset_root_argument_forms(self):
        cases = [
            ("str", 'os.path.join(work, "root")', "root/Standalone"),
            ("path object", 'pathlib.Path(work) / "root"', "root/Standalone"),
            ("bytes", 'os.fsencode(os.path.join(work, "root"))', "root/Standalone"),
        ]
        for name, expression, ending in cases:
            with self.subTest(name):
                result = run_scenario(f"""
                    import pathlib, tarvisk_testqt
                    tarvisk_testqt.make_application()
                    import _tarvisk
                    _tarvisk.main({expression})
                    report(_tarvisk._tarviskWndInst.getPresetPath())
                """)
                self.assertTrue(result.endswith(ending), result)

    def test_build_error_reaches_caller_and_keeps_new_window_object(self):
        # An error before the window object exists leaves the earlier one in
        # _tarviskWndInst; an error while showing it (after it was stored)
        # keeps the new one. Either way the caller gets the error.
        cases = [
            ("no preset root: no window object is made",
             """os.environ["HOME"] = os.environ["USERPROFILE"] = os.path.join(work, "nobody")
failing = None""",
             "earlier"),
            ("the preset root is a file: the preset folder cannot be made",
             """failing = os.path.join(work, "a file")
open(failing, "w").close()""",
             "new"),
        ]
        for name, setup, kept in cases:
            with self.subTest(name):
                result = run_scenario(f"""
                    import textwrap, tarvisk_testqt
                    tarvisk_testqt.make_application()
                    os.environ.pop("TARVISK_PRESET", None)
                    import _tarvisk
                    _tarvisk.main(os.path.join(work, "good"))
                    earlier = _tarvisk._tarviskWndInst
                    exec(textwrap.dedent({setup!r}))
                    try:
                        _tarvisk.main(failing)
                        report("returned")
                    except Exception as error:
                        current = _tarvisk._tarviskWndInst
                        report({{"error": type(error).__name__, "same": current == earlier,
                                 "released": current.released,
                                 "preset_path": current.getPresetPath()}})
                """)
                self.assertEqual(result["error"], "RuntimeError")
                self.assertIs(result["released"], False)
                if kept == "earlier":
                    self.assertIs(result["same"], True)
                    self.assertTrue(result["preset_path"].endswith("/good/Standalone"), result)
                else:
                    self.assertIs(result["same"], False)
                    self.assertTrue(result["preset_path"].endswith("/a file/Standalone"), result)

if __name__ == "__main__":
    unittest.main()
