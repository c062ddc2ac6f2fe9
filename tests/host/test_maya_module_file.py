"""The Maya module file that the build writes into the package: one Maya
version and the build's own platform, the package folder as the module."""

import os
import re
import sys
import unittest

from hostfakes import PACKAGE_DIR

MAYA_PLATFORM = {"win32": "win64", "darwin": "mac"}.get(sys.platform, "linux")


class ModuleFile(unittest.TestCase):
    def test_names_the_version_and_platform_of_the_build(self):
        with open(os.path.join(PACKAGE_DIR, "tarvisk.mod"), encoding="utf-8") as stream:
            lines = stream.read().splitlines()
        sections = [line for line in lines if line.startswith("+ ")]
        self.assertEqual(len(sections), 1, lines)
        match = re.fullmatch(r"\+ MAYAVERSION:(\d{4}) PLATFORM:(\S+) tarvisk (\S+) \.", sections[0])
        self.assertIsNotNone(match, sections[0])
        self.assertEqual(match.group(2), MAYA_PLATFORM)
        # The package folder (the module folder) is what Python imports from.
        self.assertIn("PYTHONPATH+:=.", lines)
        self.assertTrue(os.path.exists(os.path.join(PACKAGE_DIR, "_tarvisk" + (".pyd" if sys.platform == "win32"
                                                                             else ".so"))))


if __name__ == "__main__":
    unittest.main()
