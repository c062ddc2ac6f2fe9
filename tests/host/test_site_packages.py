"""The package's "site-packages" folder goes in front of the importing
interpreter's search path: once, and only when it exists."""

import os
import tempfile
import unittest

from hostfakes import PACKAGE_DIR, run_scenario

IMPORT_AND_REPORT = """
    before = list(sys.path)
    import _tarvisk
    report({"before": before, "after": list(sys.path), "base": _tarvisk.tarvisk_path})
"""


class SitePackages(unittest.TestCase):
    def setUp(self):
        # A package folder of our own, so that its "site-packages" can come and go.
        self._folder = tempfile.TemporaryDirectory()
        self.package = os.path.join(self._folder.name, "package")
        os.mkdir(self.package)
        # The module finds the libraries it links beside itself, as installed.
        libraries = [name for name in os.listdir(PACKAGE_DIR) if name.startswith("lib") and ".so" in name]
        for name in ["_tarvisk.so", "resource"] + libraries:
            os.symlink(os.path.join(PACKAGE_DIR, name), os.path.join(self.package, name))
        self.site_packages = os.path.join(self.package, "site-packages")

    def tearDown(self):
        self._folder.cleanup()

    def test_missing_folder_leaves_search_path_unchanged(self):
        result = run_scenario(IMPORT_AND_REPORT, python_path=[self.package])
        self.assertEqual(result["base"], self.package)
        self.assertEqual(result["after"], result["before"])

    def test_existing_folder_goes_in_front_once(self):
        os.mkdir(self.site_packages)
        result = run_scenario(IMPORT_AND_REPORT, python_path=[self.package])
        self.assertEqual(result["after"], [self.site_packages] + result["before"])

    def test_listed_folder_is_neither_added_nor_moved(self):
        os.mkdir(self.site_packages)
        result = run_scenario(IMPORT_AND_REPORT, python_path=[self.package, self.site_packages])
        self.assertIn(self.site_packages, result["before"])
        self.assertNotEqual(result["before"][0], self.site_packages)
        self.assertEqual(result["after"], result["before"])

    def test_modules_in_site_packages_become_importable(self):
        os.mkdir(self.site_packages)
        with open(os.path.join(self.site_packages, "tarvisk_extra.py"), "w", encoding="utf-8") as stream:
            stream.write("VALUE = 'from site-packages'\n")
        result = run_scenario("""
            import _tarvisk
            import tarvisk_extra
            report(tarvisk_extra.VALUE)
        """, python_path=[self.package])
        self.assertEqual(result, "from site-packages")


if __name__ == "__main__":
    unittest.main()
