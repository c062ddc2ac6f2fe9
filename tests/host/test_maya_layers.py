"""Inside Maya with a preset search path: the show's and the studio's layers
list their Maya presets under their headings, open and run them read-only,
and a save makes a personal copy in the personal Maya folder. The layers'
folders are never written."""

import hashlib
import os
import tempfile
import unittest

from hostfakes import MAYA, prepare, write_preset

_folder = tempfile.TemporaryDirectory()
prepare(os.path.join(_folder.name, "modules"), MAYA)

import tarvisk_testqt  # noqa: E402

tarvisk_testqt.make_application()
HOST = tarvisk_testqt.make_main_window("Maya")
tarvisk_testqt.answer_dialogs()

import maya.mel  # noqa: E402
import maya.OpenMayaUI  # noqa: E402

maya.OpenMayaUI.MQtUtil.address = HOST

import _tarvisk  # noqa: E402

ROOT = os.path.join(_folder.name, "personal")
SHOW = os.path.join(_folder.name, "shows", "nebula")
STUDIO = os.path.join(_folder.name, "studio share")
SHELF_CODE = 'polySphere -r 2;\n'

write_preset(os.path.join(ROOT, "maya", "sample.tvk"), [
    {"name": "mine", "language": "MEL", "program_type": "code", "program_code": "print 1;"}])
write_preset(os.path.join(SHOW, "maya", "shots.tvk"), [
    {"name": "shot setup", "language": "MEL", "program_type": "code", "program_code": "print 2;"}])
# The show's Standalone presets are not Maya's.
write_preset(os.path.join(SHOW, "Standalone", "desktop.tvk"), [{"name": "desktop", "language": "bat"}])
os.makedirs(STUDIO, exist_ok=True)
with open(os.path.join(STUDIO, "tarvisk-layer.ini"), "w", encoding="utf-8") as ini:
    ini.write("name=Studio\n")
write_preset(os.path.join(STUDIO, "maya", "shelf.tvk"), [
    {"name": "sphere", "language": "MEL", "program_type": "code", "program_code": SHELF_CODE},
    {"name": "cube", "language": "MEL", "program_type": "code", "program_code": "polyCube;"}])
write_preset(os.path.join(STUDIO, "maya", "sample.tvk"), [
    {"name": "studio sample", "language": "MEL", "program_type": "code", "program_code": "print 3;"}])
os.environ["TARVISK_PRESET_PATH"] = os.pathsep.join([SHOW, STUDIO])


def snapshot(root):
    """Every file and folder under root: times, size and a hash of the bytes."""
    lines = []
    for folder, folders, files in os.walk(root):
        for name in [""] + folders + files:
            path = os.path.join(folder, name)
            info = os.lstat(path)
            line = (os.path.relpath(path, root), info.st_mode, info.st_mtime_ns, info.st_ctime_ns, info.st_size)
            if os.path.isfile(path):
                with open(path, "rb") as stream:
                    line += (hashlib.sha1(stream.read()).hexdigest(),)
            lines.append(line)
    return sorted(lines)


class MayaLayers(unittest.TestCase):
    def setUp(self):
        maya.mel.calls.clear()
        # Each test starts as a first start: "sample" chosen.
        settings = os.path.join(ROOT, "maya", "tarvisk.ini")
        if os.path.exists(settings):
            os.remove(settings)
        self.before = {root: snapshot(root) for root in (SHOW, STUDIO)}

    def tearDown(self):
        for root, before in self.before.items():
            self.assertEqual(snapshot(root), before, root)

    def open(self):
        before = {w["address"] for w in tarvisk_testqt.widgets_named("tarviskWindow")}
        self.assertIs(_tarvisk.main(ROOT), True)
        new = [w for w in tarvisk_testqt.widgets_named("tarviskWindow") if w["address"] not in before]
        self.assertEqual(len(new), 1)
        self.addCleanup(tarvisk_testqt.close_widget, new[0]["address"])
        return new[0]["address"]

    def test_layers_list_their_maya_presets_under_headings(self):
        window = self.open()
        entries = tarvisk_testqt.selector_entries(window)
        self.assertEqual([e["text"] for e in entries], ["", "sample", "nebula", "shots", "Studio", "shelf"])
        self.assertEqual([e["enabled"] for e in entries], [True, True, False, True, False, True])
        self.assertEqual(entries[1]["tooltip"], 'Hides "sample" of Studio')
        self.assertEqual(tarvisk_testqt.current_preset(window), 1)
        self.assertEqual(tarvisk_testqt.item_names(window), ["mine"])
        self.assertEqual(_tarvisk._tarviskWndInst.getPresetPath(), os.path.join(ROOT, "maya"))

    def test_studio_preset_runs_read_only_and_saves_a_personal_copy(self):
        window = self.open()
        tarvisk_testqt.choose_preset(window, 5)
        self.assertEqual(tarvisk_testqt.item_names(window), ["sphere", "cube"])
        self.assertEqual(_tarvisk._tarviskWndInst.preset, os.path.join(STUDIO, "maya", "shelf.tvk"))
        self.assertEqual(tarvisk_testqt.describe(window)["title"], "tarvisk (Studio, read-only)")
        tarvisk_testqt.click_item(window, 0)
        self.assertEqual(maya.mel.calls, [SHELF_CODE])

        asked = len(tarvisk_testqt.dialogs_shown())
        tarvisk_testqt.answer_yes()
        tarvisk_testqt.trigger_shortcut(window, "Ctrl+S")
        self.assertEqual(tarvisk_testqt.dialogs_shown()[asked:],
                         [["question", "Save Personal Copy",
                           'Save a personal copy of "shelf"? The studio\'s preset stays as it is.']])
        copy = os.path.join(ROOT, "maya", "shelf.tvk")
        self.assertTrue(os.path.isfile(copy))
        self.addCleanup(os.remove, copy)
        self.assertTrue(os.path.isfile(os.path.join(ROOT, "maya", "tarvisk-copies.json")))
        self.assertEqual(_tarvisk._tarviskWndInst.preset, copy)
        self.assertEqual(tarvisk_testqt.describe(window)["title"], "tarvisk")
        self.assertEqual([e["text"] for e in tarvisk_testqt.selector_entries(window)],
                         ["", "sample", "shelf", "nebula", "shots"])

    def test_closing_writes_the_personal_settings_only(self):
        window = self.open()
        tarvisk_testqt.choose_preset(window, 3)
        self.assertEqual(tarvisk_testqt.item_names(window), ["shot setup"])
        self.assertTrue(tarvisk_testqt.close_widget(window))
        settings = tarvisk_testqt.read_settings(os.path.join(ROOT, "maya", "tarvisk.ini"))
        self.assertEqual(settings["MainWindow/preset"], "shots")
        self.assertEqual(settings["MainWindow/preset_layer"], "nebula")
        self.assertFalse(os.path.exists(os.path.join(SHOW, "maya", "tarvisk.ini")))
        # The next window opens the show's preset again.
        window = self.open()
        self.assertEqual(tarvisk_testqt.current_preset(window), 3)
        self.assertEqual(tarvisk_testqt.item_names(window), ["shot setup"])


if __name__ == "__main__":
    unittest.main()
