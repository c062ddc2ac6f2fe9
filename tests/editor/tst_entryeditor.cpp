// The item editor: how it fills its widgets, validates, and what it returns.

#include "FakeEditorHost.h"
#include "ModalDriver.h"
#include "RecordingDialogs.h"
#include "SpecialFiles.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFontInfo>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include <stdexcept>

using tvk::EntryEditorDlg;

namespace {

// Renders the button's icon at 32 by 32 in one fixed pixel format, because comparing two QImages
// also compares their formats.
QImage shownIcon(const EntryEditorDlg& editor)
{
    return editor.widgets().iconBtn->icon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Takes the same way through QIcon as shownIcon, so that a picture from a file and the one on the
// button are scaled alike and can be compared pixel by pixel.
QImage imageOf(const QString& path)
{
    return QIcon(QPixmap(path)).pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Ends the run with qFatal on failure: QVERIFY contains a bare return and cannot be used in a
// function that returns a value.
QString writeImage(const QString& path, QColor color)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(color);
    if (!image.save(path, "PNG"))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QString sep()
{
    return QString(QDir::separator());
}

} // namespace

// Each test opens an editor on a fresh host, works its widgets or calls its slots directly, and
// then reads result, which stays empty unless OK succeeds. Where a message box or file dialog
// matters, a RecordingDialogs is set up first and asked afterwards what was shown. Most tests
// never start the dialog's event loop; those that call exec_ queue their action with onModalDialog
// beforehand.
class TestEntryEditor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newItemOpensEmpty()
    {
        FakeEditorHost host;
        auto editor = openEditor(host);
        const tvk::EditorWidgets& w = editor->widgets();
        QVERIFY(w.name->text().isEmpty());
        QVERIFY(w.description->text().isEmpty());
        QVERIFY(w.path->text().isEmpty());
        QVERIFY(w.code->toPlainText().isEmpty());
        QCOMPARE(w.language->count(), 3);
        // The empty language matches none of the three entries, so nothing is preselected and the
        // user has to choose.
        QCOMPARE(w.language->currentIndex(), -1);
        QVERIFY(w.pathCheck->isChecked());
        QVERIFY(!w.codeCheck->isChecked());
        QVERIFY(w.path->isEnabled());
        QVERIFY(!w.code->isEnabled());
        QCOMPARE(w.iconBtn->iconSize(), QSize(32, 32));
        QCOMPARE(shownIcon(*editor), imageOf(host.getImgPath(QStringLiteral("unknown-document"))));
        // The stock picture is display only: icon_path stays empty, so it does not become the
        // item's icon.
        QVERIFY(editor->icon_path.isEmpty());
        QVERIFY(!editor->result);
    }

    void okValidates_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        // Both faults are reported together, one per line, in the order name, language.
        QTest::newRow("nothing") << QString() << QString() << "Name not specified.\nLanguage not selected.";
        QTest::newRow("no name") << QString() << "python"
                                 << "Name not specified.";
        QTest::newRow("no language") << "Build" << QString() << "Language not selected.";
        // "MEL" is not among the standalone languages, so the box has no selection and OK treats
        // it like a missing language.
        QTest::newRow("language not offered") << "Build" << "MEL"
                                              << "Language not selected.";
    }

    void okValidates()
    {
        QFETCH(QString, name);
        QFETCH(QString, language);
        QFETCH(QString, message);
        RecordingDialogs dialogs;
        FakeEditorHost host;
        auto editor = openEditor(host, {name, {}, {}, language, {}, {}, {}});
        editor->widgets().okBtn->click();
        const auto boxes = dialogs.ofKind(QStringLiteral("critical"));
        // One box even in the row with two faults.
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].title, QStringLiteral("Error"));
        QCOMPARE(boxes[0].text, message);
        QCOMPARE(boxes[0].parent.data(), editor->ui.data());
        QVERIFY(!editor->result);
        // Rejected is 0, which is also a dialog's result before it is closed, so this shows that
        // OK did not accept.
        QCOMPARE(editor->ui->result(), int(QDialog::Rejected));
    }

    // Two spaces count as a name: the check refuses an empty name, not a blank one, and the text
    // is returned untrimmed.
    void blankNameIsAccepted()
    {
        RecordingDialogs dialogs;
        FakeEditorHost host;
        auto editor = openEditor(host, {QStringLiteral("  "), {}, {}, QStringLiteral("bat"), {}, {}, {}});
        editor->okBtnClicked();
        QVERIFY(dialogs.shown.isEmpty());
        QVERIFY(editor->result);
        QCOMPARE(editor->result->name, QStringLiteral("  "));
    }

    // The stored language is matched exactly against the languages the host offers; anything else
    // leaves index -1.
    void languageSelection_data()
    {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("index");
        const QStringList maya{QStringLiteral("MEL"), QStringLiteral("python")};
        QTest::newRow("offered") << maya << "python" << 1;
        QTest::newRow("first") << maya << "MEL" << 0;
        // "bat" is a known language in the standalone list, but what counts is the list passed to
        // this editor.
        QTest::newRow("not offered in the host") << maya << "bat" << -1;
        QTest::newRow("letter case differs") << maya << "Python" << -1;
        QTest::newRow("empty") << maya << QString() << -1;
    }

    void languageSelection()
    {
        QFETCH(QStringList, languages);
        QFETCH(QString, language);
        QFETCH(int, index);
        FakeEditorHost host;
        auto editor = openEditor(host, {QStringLiteral("x"), {}, {}, language, {}, {}, {}}, languages);
        QCOMPARE(editor->widgets().language->count(), languages.size());
        QCOMPARE(editor->widgets().language->currentIndex(), index);
    }

    // Starts from a code item on purpose, so that choosing "exe" has to move the choice from code
    // to file and not merely find it there.
    void exeForcesFileAndDisablesCode()
    {
        FakeEditorHost host;
        auto editor = openEditor(host, {QStringLiteral("x"), {}, {}, QStringLiteral("python"),
                                        QStringLiteral("code"), {}, QStringLiteral("print(1)")});
        const tvk::EditorWidgets& w = editor->widgets();
        QVERIFY(w.codeCheck->isChecked());
        QVERIFY(w.code->isEnabled());
        QVERIFY(!w.path->isEnabled());

        w.language->setCurrentIndex(w.language->findText(QStringLiteral("exe")));
        QVERIFY(w.pathCheck->isChecked());
        QVERIFY(!w.codeCheck->isChecked());
        // Disabling the button matters as much as unchecking it: otherwise the user could go back
        // to code while "exe" is still selected.
        QVERIFY(!w.codeCheck->isEnabled());
        QVERIFY(w.path->isEnabled());
        QVERIFY(!w.code->isEnabled());

        // Another language enables the code choice again and unchecks nothing.
        w.language->setCurrentIndex(w.language->findText(QStringLiteral("bat")));
        // The way back is not symmetrical: the item began as code, but after "exe" and then "bat"
        // the file choice remains until the user changes it.
        QVERIFY(w.codeCheck->isEnabled());
        QVERIFY(w.pathCheck->isChecked());
        QVERIFY(w.selectFileBtn->isEnabled());
    }

    // The "exe" rule has to hold from the start, for an item loaded with that language, and not
    // just after the user changes the selection.
    void exeItemOpensWithCodeDisabled()
    {
        FakeEditorHost host;
        auto editor = openEditor(host, {QStringLiteral("tool"), {}, {}, QStringLiteral("exe"), QStringLiteral("file"),
                                        QStringLiteral("/opt/tool"), {}});
        QVERIFY(!editor->widgets().codeCheck->isEnabled());
        QVERIFY(editor->widgets().pathCheck->isChecked());
    }

    void programTypeChoicesAreExclusive()
    {
        FakeEditorHost host;
        auto editor = openEditor(host);
        const tvk::EditorWidgets& w = editor->widgets();
        // Radio buttons under one parent exclude each other by default, which the checks below
        // rely on; check boxes would not.
        QVERIFY(qobject_cast<QRadioButton*>(w.codeCheck));
        // Uses click rather than setChecked, so the button is worked the way a user does it. Each
        // choice enables its own input and disables the other.
        w.codeCheck->click();
        QVERIFY(w.codeCheck->isChecked());
        QVERIFY(!w.pathCheck->isChecked());
        QVERIFY(w.code->isEnabled());
        QVERIFY(!w.path->isEnabled());
        w.pathCheck->click();
        QVERIFY(!w.codeCheck->isChecked());
        QVERIFY(!w.code->isEnabled());
        QVERIFY(w.path->isEnabled());
    }

    void layoutFileProvidesWhatTheEditorNeeds()
    {
        FakeEditorHost host;
        auto editor = openEditor(host);
        // Qt emits customContextMenuRequested on a right click only under this policy, and the
        // clipboard menu hangs on that signal. Tests that emit the signal themselves would not
        // notice if the layout file lost the setting.
        QCOMPARE(editor->widgets().iconBtn->contextMenuPolicy(), Qt::CustomContextMenu);
        // QFontInfo describes the font really in use, whereas QFont would only repeat what the
        // layout file asked for.
        QVERIFY(QFontInfo(editor->widgets().code->font()).fixedPitch());
    }

    void missingLayoutFileIsNamed()
    {
        FakeEditorHost host;
        // Nothing creates this folder. It is set before openEditor because the layout is loaded
        // while the editor is being constructed.
        host.resources = host.rootPath(QStringLiteral("nowhere"));
        try {
            openEditor(host);
            QFAIL("the editor opened without its layout file");
        } catch (const std::runtime_error& error) {
            // The file name has to be in the message, so that whoever sees it knows which resource
            // is absent.
            QVERIFY2(QString::fromUtf8(error.what()).contains(QStringLiteral("EntryEditorDlg.ui")), error.what());
        }
    }

    // The layout file loads here but is an empty dialog, which reaches the next stage of
    // construction: looking up the widgets by name.
    void layoutWithoutAWidgetIsNamed()
    {
        FakeEditorHost host;
        host.resources = host.rootPath(QStringLiteral("bare"));
        QDir().mkpath(host.resources);
        QFile ui(host.resources + QDir::separator() + QStringLiteral("EntryEditorDlg.ui"));
        QVERIFY(ui.open(QIODevice::WriteOnly));
        ui.write("<ui version=\"4.0\"><class>D</class><widget class=\"QDialog\" name=\"D\"/></ui>");
        // Closing flushes the text to disk before the editor reads it.
        ui.close();
        try {
            openEditor(host);
            QFAIL("the editor opened without its widgets");
        } catch (const std::runtime_error& error) {
            // The quotes are part of the searched text, so the message must cite the widget called
            // name and not merely contain the word.
            QVERIFY2(QString::fromUtf8(error.what()).contains(QStringLiteral("\"name\"")), error.what());
        }
    }

    // Changes four fields after opening, so the result has to come from the widgets and not from
    // the constructor's arguments.
    void okReturnsTheFields()
    {
        RecordingDialogs dialogs;
        FakeEditorHost host;
        auto editor = openEditor(host, {QStringLiteral("Build"), QStringLiteral("makes it"), QString(),
                                        QStringLiteral("python"), QStringLiteral("code"), QStringLiteral("/x/b.py"),
                                        QStringLiteral("print(1)\nprint(2)")});
        const tvk::EditorWidgets& w = editor->widgets();
        QCOMPARE(w.code->toPlainText(), QStringLiteral("print(1)\nprint(2)"));
        w.name->setText(QStringLiteral("Build all"));
        w.description->setText(QStringLiteral("all of it"));
        w.language->setCurrentIndex(w.language->findText(QStringLiteral("bat")));
        w.code->setPlainText(QStringLiteral("echo hi"));
        w.okBtn->click();
        QVERIFY(dialogs.shown.isEmpty());
        QVERIFY(editor->result);
        // ItemRecord puts the icon path second, before the description, while EditorFields has it
        // third. The program path is returned too, although the item runs its code: switching the
        // type loses neither input.
        const tvk::ItemRecord expected{QStringLiteral("Build all"), QString(),
                                       QStringLiteral("all of it"), QStringLiteral("bat"),
                                       QStringLiteral("code"),      QStringLiteral("/x/b.py"),
                                       QStringLiteral("echo hi")};
        QCOMPARE(*editor->result, expected);
        QCOMPARE(editor->ui->result(), int(QDialog::Accepted));
    }

    // The stored type "odd" is neither "file" nor "code". It opens as file, and OK writes "file"
    // back, so the unknown value does not survive an edit.
    void fileProgramTypeReturnsFile()
    {
        FakeEditorHost host;
        auto editor = openEditor(host, {QStringLiteral("a"), {}, {}, QStringLiteral("bat"), QStringLiteral("odd"),
                                        QStringLiteral("/x/a.bat"), {}});
        QVERIFY(editor->widgets().pathCheck->isChecked());
        editor->okBtnClicked();
        QVERIFY(editor->result);
        QCOMPARE(editor->result->program_type, QStringLiteral("file"));
    }

    void cancelAndCloseReturnNothing_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Cancel") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("close button") << 2;
    }

    void cancelAndCloseReturnNothing()
    {
        QFETCH(int, how);
        FakeEditorHost host;
        auto editor = openEditor(host, {QStringLiteral("Build"), {}, {}, QStringLiteral("bat"), {}, {}, {}});
        bool ran = false;
        // Queued before exec_, which blocks until the dialog closes; the action then runs inside
        // that loop. Capturing locals by reference works because exec_ returns while they are
        // still alive.
        onModalDialog([&](QDialog* dialog) {
            ran = dialog == editor->ui.data();
            if (how == 0)
                clickButton(dialog, "cancelBtn");
            else if (how == 1)
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                dialog->close();
        });
        editor->exec_();
        // Shows that the action really met this dialog; otherwise an empty result would prove
        // nothing.
        QVERIFY(ran);
        QVERIFY(!editor->result);
    }

    // Other tests press OK with no event loop running. Here OK must also end exec_, since the test
    // would hang if the dialog stayed open.
    void okInsideTheDialogLoop()
    {
        FakeEditorHost host;
        auto editor = openEditor(host, {QStringLiteral("Build"), {}, {}, QStringLiteral("bat"), {}, {}, {}});
        onModalDialog([](QDialog* dialog) { clickButton(dialog, "okBtn"); });
        editor->exec_();
        QVERIFY(editor->result);
        QCOMPARE(editor->result->name, QStringLiteral("Build"));
    }

    // On OK an icon inside the preset folder is stored relative to it, with a leading "." and
    // separator; other paths stay as they are.
    void iconPathOnOk_data()
    {
        QTest::addColumn<QString>("where"); // "preset", "sub", "outside", "sibling", "relative"
        QTest::addColumn<QString>("expected");
        QTest::newRow("in the preset folder") << "preset" << "." + sep() + "logo.png";
        QTest::newRow("in a sub-folder") << "sub" << "." + sep() + "icons" + sep() + "logo.png";
        // A null expectation means unchanged. The full path contains the host's temporary
        // directory, which does not exist yet when the rows are built.
        QTest::newRow("outside") << "outside" << QString();
        // With a preset folder ending in "Standalone", this icon lies in "Standalone2". Its path
        // starts with the same characters, so a plain prefix comparison without the separator
        // would wrongly shorten it.
        QTest::newRow("sibling folder sharing the prefix") << "sibling" << QString();
        QTest::newRow("already relative") << "relative" << "." + sep() + "logo.png";
    }

    void iconPathOnOk()
    {
        QFETCH(QString, where);
        QFETCH(QString, expected);
        FakeEditorHost host;
        const QString preset = host.getPresetPath();
        QString iconPath;
        if (where == QLatin1String("preset"))
            iconPath = preset + sep() + QStringLiteral("logo.png");
        else if (where == QLatin1String("sub"))
            iconPath = preset + sep() + QStringLiteral("icons") + sep() + QStringLiteral("logo.png");
        else if (where == QLatin1String("outside"))
            iconPath = host.rootPath(QStringLiteral("elsewhere/logo.png"));
        else if (where == QLatin1String("sibling"))
            iconPath = preset + QStringLiteral("2") + sep() + QStringLiteral("logo.png");
        else
            iconPath = "." + sep() + QStringLiteral("logo.png");
        // Fills in the unchanged path for the rows that left the expectation null.
        if (expected.isEmpty())
            expected = iconPath;
        auto editor = openEditor(host, {QStringLiteral("a"), {}, iconPath, QStringLiteral("bat"), {}, {}, {}});
        // Opening keeps the path exactly as given; the shortening happens on OK.
        QCOMPARE(editor->icon_path, iconPath);
        editor->okBtnClicked();
        QVERIFY(editor->result);
        QCOMPARE(editor->result->icon_path, expected);
    }

    // The path "./logo.png" must be resolved against the preset folder, not the working directory
    // of the process.
    void relativeIconIsShownFromThePresetFolder()
    {
        FakeEditorHost host;
        writeImage(host.getPresetPath() + sep() + QStringLiteral("logo.png"), Qt::red);
        auto editor = openEditor(host, {QStringLiteral("a"), {}, "." + sep() + QStringLiteral("logo.png"), {}, {}, {}, {}});
        QCOMPARE(shownIcon(*editor).pixelColor(16, 16), QColor(Qt::red));
    }

    void missingIconShowsStockImageAndKeepsPath_data()
    {
        QTest::addColumn<QString>("kind"); // what stands at the icon path
        QTest::addColumn<bool>("stock");   // the stock image, else a null picture
        QTest::newRow("nothing") << "nothing" << true;
        // A folder is there, as a null picture; a FIFO or a device is never
        // opened and shows as missing.
        QTest::newRow("folder") << "folder" << false;
#ifndef Q_OS_WIN
        // Opening a FIFO for reading normally blocks until a writer appears, and none does here,
        // so an editor that opened it would hang.
        QTest::newRow("FIFO") << "FIFO" << true;
        // The link leads to /dev/zero, whose data never ends, so reading it as a file would not
        // finish.
        QTest::newRow("link to a device") << "device" << true;
#endif
    }

    void missingIconShowsStockImageAndKeepsPath()
    {
        QFETCH(QString, kind);
        QFETCH(bool, stock);
        FakeEditorHost host;
        const QString path = host.rootPath(QStringLiteral("odd.png"));
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        else if (kind == QLatin1String("FIFO"))
            QVERIFY(specialfiles::makeFifo(path));
        else if (kind == QLatin1String("device"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        auto editor = openEditor(host, {QStringLiteral("a"), {}, path, QStringLiteral("bat"), {}, {}, {}});
        // The folder row expects an empty button, not the stock image: the path exists but yields
        // no picture.
        if (stock)
            QCOMPARE(shownIcon(*editor), imageOf(host.getImgPath(QStringLiteral("unknown-document"))));
        else
            QVERIFY(editor->widgets().iconBtn->icon().isNull());
        editor->okBtnClicked();
        // Failing to show an icon must not erase it from the item. The path lies outside the
        // preset folder, so it also comes back unshortened.
        QCOMPARE(editor->result->icon_path, path);
    }

    // A launcher holds no picture: the editor shows the icon the window shows
    // for it.
    void launcherShowsTheWindowsProgramIcon()
    {
        FakeEditorHost host;
        const QString launcher = host.rootPath(QStringLiteral("tool.desktop"));
        QFile file(launcher);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file has no image data and names no icon, so the green checked below can only come
        // from the host's programIcon.
        file.write("[Desktop Entry]\nType=Application\nExec=tool\n");
        file.close();
        QPixmap green(32, 32);
        green.fill(Qt::green);
        // Registered before openEditor, because the icon is already looked up when the item is
        // loaded.
        host.programIcons.insert(launcher, green);
        auto editor = openEditor(host, {QStringLiteral("a"), {}, launcher, QStringLiteral("exe"), {}, {}, {}});
        QCOMPARE(shownIcon(*editor).pixelColor(16, 16), QColor(Qt::green));
        editor->okBtnClicked();
        QCOMPARE(editor->result->icon_path, launcher);
    }

    void selectFile()
    {
        RecordingDialogs dialogs;
        FakeEditorHost host;
        // This file is never created: the dialog's start folder is derived from the text of the
        // path, here the parent "tools".
        const QString start = host.rootPath(QStringLiteral("tools/build.bat"));
        auto editor = openEditor(host, {QStringLiteral("a"), {}, {}, QStringLiteral("bat"), {}, start, {}});
        // Qt's file dialog returns forward slashes on all platforms; the editor must show the path
        // with native separators, as checked below.
        dialogs.files.enqueue(QStringLiteral("/opt/scripts/run.bat"));
        editor->widgets().selectFileBtn->click();
        const auto asked = dialogs.ofKind(QStringLiteral("getOpenFileName"));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].parent.data(), editor->ui.data());
        QCOMPARE(asked[0].text, host.rootPath(QStringLiteral("tools")));
        QCOMPARE(editor->widgets().path->text(), QDir::toNativeSeparators(QStringLiteral("/opt/scripts/run.bat")));

        // A cancelled dialog changes nothing.
        editor->selectFile();
        // The queue was emptied by the first pick, so the second call gets no file, which stands
        // for Cancel.
        QCOMPARE(editor->widgets().path->text(), QDir::toNativeSeparators(QStringLiteral("/opt/scripts/run.bat")));
    }
};

// The tests create widgets, so the runner has to set up a QApplication; a guiless main would not
// do.
QTEST_MAIN(TestEntryEditor)
#include "tst_entryeditor.moc"
