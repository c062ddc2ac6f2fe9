// Choosing the item's icon in the editor: a picked file or the clipboard image.

#include "FakeEditorHost.h"
#include "IconFiles.h"
#include "RecordingDialogs.h"
#include "tarviskutil.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <vector>

using tvk::EntryEditorDlg;

namespace {

// Must match the editor's menu text letter for letter, as it both picks the entry and is compared
// with what the menu offered.
const QString menuEntry = QStringLiteral("Use clipboard image as icon");

QImage solid(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

void putImageOnClipboard(const QImage& image)
{
    QGuiApplication::clipboard()->setImage(image);
}

void putTextOnClipboard(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

// QIcon does not enlarge a smaller picture, so the image can be smaller than 32 by 32: a 32 by 16
// icon comes back as 32 by 16.
QImage shownIcon(const EntryEditorDlg& editor)
{
    return editor.widgets().iconBtn->icon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Creates the folder first, because QImage::save does not make missing directories.
QString writeImage(const QString& path, QColor color)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!solid(32, 32, color).save(path, "PNG"))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Hidden is needed for names that start with a dot, such as the ".._up-" file of the parent folder
// row: on Unix they would otherwise be left out and the count would be wrong.
QStringList pngsIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files | QDir::Hidden);
}

// Takes the clipboard image through the icon button's menu.
void takeClipboardImage(RecordingDialogs& dialogs, EntryEditorDlg& editor)
{
    // The choice is queued before the signal is emitted, because the editor's handler runs within
    // the emit and asks for the answer there.
    dialogs.menuChoices.enqueue(menuEntry);
    Q_EMIT editor.widgets().iconBtn->customContextMenuRequested(QPoint(4, 4));
}

std::unique_ptr<EntryEditorDlg> namedEditor(FakeEditorHost& host, const QString& name,
                                            const QString& iconPath = QString())
{
    return openEditor(host, {name, {}, iconPath, QStringLiteral("python"), {}, {}, {}});
}

QString sep()
{
    return QString(QDir::separator());
}

} // namespace

// A clipboard image waits in the editor's tmp_icon and is written to the preset folder on OK,
// while a picked file is just a path in icon_path. The tests follow both through the button, the
// menu and OK, including what happens when one replaces the other. They use the real clipboard
// through QGuiApplication, and RecordingDialogs answers the menus and file dialogs.
class TestIconSelection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test and each data row. The clipboard belongs to the whole
    // process, so an image left by one test would otherwise bring up the menu in the next.
    void init() { QGuiApplication::clipboard()->clear(); }

    void menuOnlyWithAnImageOnTheClipboard()
    {
        RecordingDialogs dialogs;
        FakeEditorHost host;
        auto editor = namedEditor(host, QStringLiteral("Render"));

        // The clipboard is filled, but not with an image: having some content is not enough for a
        // menu.
        putTextOnClipboard(QStringLiteral("just text"));
        Q_EMIT editor->widgets().iconBtn->customContextMenuRequested(QPoint(1, 1));
        QVERIFY(dialogs.ofKind(QStringLiteral("menu")).isEmpty());

        putImageOnClipboard(solid(10, 10, Qt::blue));
        // No choice is queued this time, so the menu appears and is dismissed.
        Q_EMIT editor->widgets().iconBtn->customContextMenuRequested(QPoint(1, 1));
        const auto menus = dialogs.ofKind(QStringLiteral("menu"));
        QCOMPARE(menus.size(), 1);
        QCOMPARE(menus[0].menuEntries, QStringList{menuEntry});
        QCOMPARE(menus[0].parent.data(), editor->ui.data());
        // Dismissed: nothing taken.
        QVERIFY(editor->tmp_icon.isNull());
    }

    void clipboardImageIsScaledToIconSize_data()
    {
        QTest::addColumn<QSize>("clipboard");
        QTest::addColumn<QSize>("icon");
        // Scaled to fit 32 by 32 with the proportions kept: 32 / 200 is 0.16, and 100 times 0.16
        // gives 16.
        QTest::newRow("wide") << QSize(200, 100) << QSize(32, 16);
        // Here the height is the limit: 32 / 100 is 0.32, and 50 times 0.32 gives 16.
        QTest::newRow("tall") << QSize(50, 100) << QSize(16, 32);
        QTest::newRow("small is enlarged") << QSize(16, 16) << QSize(32, 32);
        QTest::newRow("icon size") << QSize(32, 32) << QSize(32, 32);
    }

    void clipboardImageIsScaledToIconSize()
    {
        QFETCH(QSize, clipboard);
        QFETCH(QSize, icon);
        RecordingDialogs dialogs;
        FakeEditorHost host;
        auto editor = namedEditor(host, QStringLiteral("Render"));
        putImageOnClipboard(solid(clipboard.width(), clipboard.height(), Qt::green));
        takeClipboardImage(dialogs, *editor);
        QCOMPARE(editor->tmp_icon.size(), icon);
        const QImage shownImage = shownIcon(*editor);
        // The centre is taken from the picture's own size, (16, 8) in the wide row, as a fixed
        // (16, 16) would lie outside it.
        QCOMPARE(shownImage.pixelColor(shownImage.width() / 2, shownImage.height() / 2), QColor(Qt::green));
        // Until OK the picture lives in tmp_icon alone, so there is no path to report.
        QVERIFY(editor->icon_path.isEmpty());
    }

    void clipboardIconIsWrittenOnOk()
    {
        RecordingDialogs dialogs;
        FakeEditorHost host;
        auto editor = namedEditor(host, QStringLiteral("Render"));
        putImageOnClipboard(solid(64, 64, Qt::red));
        takeClipboardImage(dialogs, *editor);
        // Taking the image must not touch the disk yet, or a later Cancel would leave a stray
        // file.
        QVERIFY(pngsIn(host.getPresetPath()).isEmpty());

        const QDateTime before = QDateTime::currentDateTime();
        editor->okBtnClicked();
        const QDateTime after = QDateTime::currentDateTime();

        const QStringList written = pngsIn(host.getPresetPath());
        QCOMPARE(written.size(), 1);
        // The name is the item's name, a hyphen and 14 digits: four for the year and two each for
        // month, day, hour, minute and second.
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^Render-(\\d{14})\\.png$")).match(written[0]);
        QVERIFY2(match.hasMatch(), qPrintable(written[0]));
        const QDateTime stamp = QDateTime::fromString(match.captured(1), QStringLiteral("yyyyMMddHHmmss"));
        QVERIFY(stamp.isValid());
        // The stamp has whole seconds, so it can lie before the moment the test noted. With a
        // start at 12:00:05.700 the stamp may read 12:00:05, hence the milliseconds are taken off
        // the lower bound.
        QVERIFY(stamp >= before.addMSecs(-before.time().msec()));
        QVERIFY(stamp <= after);

        QVERIFY(editor->result);
        QCOMPARE(editor->result->icon_path, "." + sep() + written[0]);
        const QImage saved(host.getPresetPath() + sep() + written[0]);
        // The scaled picture is what gets saved, not the 64 by 64 original.
        QCOMPARE(saved.size(), QSize(32, 32));
        QCOMPARE(saved.pixelColor(5, 5), QColor(Qt::red));
    }

    // The counterpart of the OK test: the pending picture is dropped along with the dialog.
    void cancelWritesNoClipboardIcon()
    {
        RecordingDialogs dialogs;
        FakeEditorHost host;
        auto editor = namedEditor(host, QStringLiteral("Render"));
        putImageOnClipboard(solid(20, 20, Qt::red));
        takeClipboardImage(dialogs, *editor);
        editor->widgets().cancelBtn->click();
        QVERIFY(!editor->result);
        QVERIFY(pngsIn(host.getPresetPath()).isEmpty());
    }

    void clipboardIconNameCannotLeaveThePresetFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("slash") << "a/b" << "a_b-";
        QTest::newRow("backslash") << "a\\b" << "a_b-";
        // Just the slash is replaced, so the dots stay as part of an ordinary file name.
        // Unreplaced, "../up" would put the file one level up, in the "tarvisk" folder that the
        // test inspects at its end.
        QTest::newRow("parent folder") << "../up" << ".._up-";
        // Seven reserved characters become seven underscores, one for one.
        QTest::newRow("reserved characters") << "x:*?\"<>|y" << "x_______y-";
        QTest::newRow("line break") << "two\nlines" << "two_lines-";
        QTest::newRow("plain") << "Render 2 (final)" << "Render 2 (final)-";
    }

    void clipboardIconNameCannotLeaveThePresetFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, prefix);
        RecordingDialogs dialogs;
        FakeEditorHost host;
        auto editor = namedEditor(host, name);
        putImageOnClipboard(solid(8, 8, Qt::red));
        takeClipboardImage(dialogs, *editor);
        editor->okBtnClicked();

        const QStringList written = pngsIn(host.getPresetPath());
        QCOMPARE(written.size(), 1);
        QVERIFY2(written[0].startsWith(prefix), qPrintable(written[0]));
        QCOMPARE(editor->result->icon_path, "." + sep() + written[0]);
        // The replacement applies to the file name; the item keeps the name the user typed.
        QCOMPARE(editor->result->name, name);
        // Nothing landed beside the preset folder.
        QCOMPARE(pngsIn(host.rootPath(QStringLiteral("tarvisk"))), QStringList());
    }

    // Two items given clipboard icons within one second would share a file
    // name: each picture gets a free name, and no file already there (another
    // item's picture) is written over.
    void clipboardIconsNeverOverwriteAFile()
    {
        RecordingDialogs dialogs;
        FakeEditorHost host;
        const QString folder = host.getPresetPath();
        // Whatever second the OKs fall in, its natural name is taken already.
        const QDateTime now = QDateTime::currentDateTime();
        QStringList taken;
        // Occupies the names for the current second and the next two, so an OK pressed up to two
        // seconds from now finds its name in use.
        for (int second = 0; second < 3; ++second) {
            const QString name = tvk::iconfiles::clipboardIconFileName(QStringLiteral("Twin"), now.addSecs(second));
            writeImage(folder + sep() + name, Qt::blue);
            taken.append(name);
        }
        std::vector<std::unique_ptr<EntryEditorDlg>> editors;
        // Different colours let the checks below tell whose picture ended up in which file.
        for (const QColor colour : {QColor(Qt::red), QColor(Qt::green)}) {
            editors.push_back(namedEditor(host, QStringLiteral("Twin")));
            putImageOnClipboard(solid(32, 32, colour));
            takeClipboardImage(dialogs, *editors.back());
            editors.back()->okBtnClicked();
        }
        const QString first = editors[0]->result->icon_path;
        const QString second = editors[1]->result->icon_path;
        QVERIFY2(first != second, qPrintable(first));
        // The stored path begins with "."; mid(1) drops it and keeps the separator, so "./x.png"
        // becomes the folder followed by "/x.png".
        QCOMPARE(QImage(folder + first.mid(1)).pixelColor(5, 5), QColor(Qt::red));
        QCOMPARE(QImage(folder + second.mid(1)).pixelColor(5, 5), QColor(Qt::green));
        for (const QString& name : taken)
            QCOMPARE(QImage(folder + sep() + name).pixelColor(5, 5), QColor(Qt::blue));
        // Three files from the start plus one for each editor: five, so nothing was replaced and
        // nothing extra written.
        QCOMPARE(pngsIn(folder).size(), taken.size() + 2);
    }

    void fileNameHelper()
    {
        // One-digit parts show the zero padding: 9 March 2024, 7:05:02 gives 20240309070502.
        const QDateTime when(QDate(2024, 3, 9), QTime(7, 5, 2));
        QCOMPARE(tvk::iconfiles::clipboardIconFileName(QStringLiteral("Render"), when),
                 QStringLiteral("Render-20240309070502.png"));
        // A name may look like QString placeholders. It must come out literally, which inserting
        // the name first and the time with a later arg() call would not ensure.
        QCOMPARE(tvk::iconfiles::clipboardIconFileName(QStringLiteral("%1 %2"), when),
                 QStringLiteral("%1 %2-20240309070502.png"));
    }

    void pickedFileAfterClipboardWins()
    {
        RecordingDialogs dialogs;
        FakeEditorHost host;
        auto editor = namedEditor(host, QStringLiteral("Render"));
        putImageOnClipboard(solid(20, 20, Qt::red));
        takeClipboardImage(dialogs, *editor);

        const QString picked = writeImage(host.rootPath(QStringLiteral("art/blue.png")), Qt::blue);
        dialogs.files.enqueue(QDir::fromNativeSeparators(picked));
        editor->widgets().iconBtn->click();
        // Picking a file clears the pending picture. If it stayed, OK would write it and store its
        // path instead of the picked one.
        QVERIFY(editor->tmp_icon.isNull());
        // The dialog answered with forward slashes; the editor keeps the path with native
        // separators.
        QCOMPARE(editor->icon_path, picked);
        QCOMPARE(shownIcon(*editor).pixelColor(16, 16), QColor(Qt::blue));

        editor->okBtnClicked();
        QCOMPARE(editor->result->icon_path, picked);
        QVERIFY(pngsIn(host.getPresetPath()).isEmpty());
    }

    void clipboardAfterPickedFileWins()
    {
        RecordingDialogs dialogs;
        FakeEditorHost host;
        auto editor = namedEditor(host, QStringLiteral("Render"));
        const QString picked = writeImage(host.rootPath(QStringLiteral("art/blue.png")), Qt::blue);
        dialogs.files.enqueue(picked);
        editor->selectIcon();
        putImageOnClipboard(solid(20, 20, Qt::red));
        takeClipboardImage(dialogs, *editor);
        // Taking the clipboard image leaves the picked path in place. Both are set until OK, where
        // the pending picture takes precedence.
        QCOMPARE(editor->icon_path, picked);

        editor->okBtnClicked();
        const QStringList written = pngsIn(host.getPresetPath());
        QCOMPARE(written.size(), 1);
        QCOMPARE(editor->result->icon_path, "." + sep() + written[0]);
    }

    void cancelledFileDialogKeepsThePendingPicture()
    {
        RecordingDialogs dialogs;
        FakeEditorHost host;
        auto editor = namedEditor(host, QStringLiteral("Render"));
        putImageOnClipboard(solid(20, 20, Qt::red));
        takeClipboardImage(dialogs, *editor);
        editor->selectIcon(); // no file queued: cancelled
        // Cancelling must leave the pending picture alone, so it may be cleared only once a file
        // has really been chosen.
        QVERIFY(!editor->tmp_icon.isNull());
        editor->okBtnClicked();
        QCOMPARE(pngsIn(host.getPresetPath()).size(), 1);
    }

    void clipboardLosingItsImageKeepsThePreviousIcon()
    {
        RecordingDialogs dialogs;
        FakeEditorHost host;
        const QString picked = writeImage(host.rootPath(QStringLiteral("art/blue.png")), Qt::blue);
        auto editor = namedEditor(host, QStringLiteral("Render"), picked);
        putImageOnClipboard(solid(20, 20, Qt::red));
        // Another program takes the clipboard while the menu is open.
        dialogs.onShown = [](const RecordingDialogs::Shown& shown) {
            // The hook sees each recorded dialog; the clipboard is changed for the menu alone.
            if (shown.kind == QLatin1String("menu"))
                putTextOnClipboard(QStringLiteral("changed"));
        };
        takeClipboardImage(dialogs, *editor);
        QCOMPARE(dialogs.ofKind(QStringLiteral("menu")).size(), 1);
        // The entry was chosen, but the image was gone by then. The editor must check again after
        // the menu closes and not rely on what it saw before opening it.
        QVERIFY(editor->tmp_icon.isNull());
        QCOMPARE(shownIcon(*editor).pixelColor(16, 16), QColor(Qt::blue));

        editor->okBtnClicked();
        QCOMPARE(editor->result->icon_path, picked);
        QVERIFY(pngsIn(host.getPresetPath()).isEmpty());
    }

    void clipboardLosingItsImageKeepsAnEarlierClipboardPicture()
    {
        RecordingDialogs dialogs;
        FakeEditorHost host;
        auto editor = namedEditor(host, QStringLiteral("Render"));
        putImageOnClipboard(solid(20, 20, Qt::red));
        takeClipboardImage(dialogs, *editor);
        // Installed after the first picture was taken, so red is already pending when the second
        // attempt fails.
        dialogs.onShown = [](const RecordingDialogs::Shown&) { putTextOnClipboard(QStringLiteral("changed")); };
        putImageOnClipboard(solid(20, 20, Qt::green));
        takeClipboardImage(dialogs, *editor);
        // Neither green nor a null picture may replace red: a failed attempt leaves the earlier
        // one as it was.
        QCOMPARE(editor->tmp_icon.toImage().pixelColor(3, 3), QColor(Qt::red));
    }

    void fileDialogStartsWhereTheIconLies_data()
    {
        QTest::addColumn<QString>("iconPath");
        QTest::addColumn<QString>("start");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("absolute") << "/art/icons/a.png"
                                  << "/art/icons";
        // The preset path is known only once the host exists, so the row holds a mark that the
        // test replaces.
        QTest::newRow("relative to the preset folder") << "./icons/a.png"
                                                       << "<preset>/icons";
    }

    void fileDialogStartsWhereTheIconLies()
    {
        QFETCH(QString, iconPath);
        QFETCH(QString, start);
        RecordingDialogs dialogs;
        FakeEditorHost host;
        iconPath = QDir::toNativeSeparators(iconPath);
        // The preset path is first turned to forward slashes to fit the row's text, and then the
        // whole path is made native in one go.
        start = QDir::toNativeSeparators(start.replace(QStringLiteral("<preset>"),
                                                       QDir::fromNativeSeparators(host.getPresetPath())));
        auto editor = namedEditor(host, QStringLiteral("Render"), iconPath);
        editor->selectIcon();
        const auto asked = dialogs.ofKind(QStringLiteral("getOpenFileName"));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].text, start);
        QCOMPARE(asked[0].parent.data(), editor->ui.data());
        // No file was queued, so the dialog counts as cancelled and the path must be as before,
        // still relative where it was relative.
        QCOMPARE(editor->icon_path, iconPath);
    }

    // A lower-case ".exe" is a program and shows the program's picture (the
    // stock image where the system gives none); an upper-case ".EXE" is read
    // as an image, which it is not: the button shows nothing. Either way the
    // picked path is kept, also when the file is gone by OK.
    void pickedProgramKeepsItsPath_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("shown"); // "program" or "nothing"
        QTest::newRow("program") << "tool.exe" << "program";
        QTest::newRow("upper-case extension") << "TOOL.EXE" << "nothing";
        QTest::newRow("not an image") << "gone.png" << "nothing";
    }

    void pickedProgramKeepsItsPath()
    {
        QFETCH(QString, file);
        QFETCH(QString, shown);
        RecordingDialogs dialogs;
        FakeEditorHost host;
        const QString picked = host.rootPath(QStringLiteral("apps/") + file);
        // The file exists when it is picked, so an empty button comes from its content and not
        // from a missing file.
        testWriteBytes(picked);
        auto editor = namedEditor(host, QStringLiteral("Tool"));
        dialogs.files.enqueue(picked);
        editor->selectIcon();
        if (shown == QLatin1String("program")) {
            QPixmap program = tvk::tarviskutil::extractExeIcon(picked);
            // The system may give no icon for this file; the expectation then falls back to the
            // stock image, as the button does.
            if (program.isNull())
                program = QPixmap(host.getImgPath(QStringLiteral("unknown-document")));
            QVERIFY(!program.isNull());
            QCOMPARE(shownIcon(*editor),
                     QIcon(program).pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32));
        } else {
            QVERIFY(editor->widgets().iconBtn->icon().isNull());
        }
        // Removed before OK, so the path must be returned without the file being there.
        QFile::remove(picked);
        editor->okBtnClicked();
        QCOMPARE(editor->result->icon_path, picked);
    }

private:
    // A failing QVERIFY marks the running test as failed but returns only from this helper, so the
    // caller carries on.
    static void testWriteBytes(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("MZ not really a program");
    }
};

QTEST_MAIN(TestIconSelection)
#include "tst_iconselection.moc"
