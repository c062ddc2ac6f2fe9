// Files and text dropped on the item list become items.

#include "ModalDriver.h"
#include "Paths.h"
#include "RecordingDialogs.h"
#include "SpecialFiles.h"
#include "WindowFixture.h"
#include "items/FileKinds.h"
#include "items/PlatformProgramIcon.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using tvk::roles::description_role;
using tvk::roles::icon_path_role;
using tvk::roles::icon_role;
using tvk::roles::language_role;
using tvk::roles::name_role;
using tvk::roles::program_code_role;
using tvk::roles::program_path_role;
using tvk::roles::program_type_role;

namespace {

// Drops files, folders, text and unknown kinds on the item list and checks the items that result.
// Tests start from windowWithItems, hand data to itemDropped or a path to _drop_file, and read the
// new row's roles and icon pixmap. Dropped text opens a modal editor, which a handler installed
// beforehand answers. Tests left out on Windows look at file content, the execute bit and launcher
// entries, some with a temporary icon theme in place. Pictures are told apart by the colour of one
// pixel near the centre.
QString touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // QVERIFY returns without a value, so it cannot be used in a function that returns one; qFatal
    // ends the run instead.
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write("content\n");
    file.close();
    return path;
}

// The picture is one solid colour, so a test can recognise it later from a single pixel. The
// format is named outright and does not depend on the path's extension.
QString writeImage(const QString& path, QColor color)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(color);
    if (!image.save(path, "PNG"))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Point 16, 16 is the middle of the 32 pixel pictures made here. A null pixmap gives an invalid
// colour, so comparing it with a real one fails instead of crashing.
QColor centreOf(const QStandardItem* item)
{
    return item->data(icon_role).value<QPixmap>().toImage().pixelColor(16, 16);
}

// Dropped items are appended, so the last row is the newest one. The list must not be empty when
// this is called.
QStandardItem* lastItem(const tvk::tarvisk& w)
{
    return w.itemsModel->item(w.itemsModel->rowCount() - 1);
}

// A small icon theme of its own, so that theme lookups do not depend on the
// machine.
class TestIconTheme {
public:
    // The theme settings belong to the whole process, so the old ones are saved before the body
    // replaces them. The search path is replaced, not extended, which keeps the machine's own
    // themes out of the lookup.
    TestIconTheme()
        : m_savedPaths(QIcon::themeSearchPaths())
        , m_savedName(QIcon::themeName())
    {
        // The folder name has to equal the theme name set below, since Qt looks for index.theme in
        // a folder of that name.
        const QString theme = m_dir.filePath(QStringLiteral("tvk-test"));
        // Icons are found only in directories listed here. The mimetypes one is listed from the
        // start although it stays empty until addProgramIcon is called.
        testWrite(theme + QStringLiteral("/index.theme"),
                  "[Icon Theme]\nName=tvk-test\nDirectories=32x32/apps,32x32/mimetypes\n\n"
                  "[32x32/apps]\nSize=32\nType=Fixed\n\n[32x32/mimetypes]\nSize=32\nType=Fixed\n");
        writeImage(theme + QStringLiteral("/32x32/apps/tvk-launcher.png"), Qt::red);
        QIcon::setThemeSearchPaths({m_dir.path()});
        QIcon::setThemeName(QStringLiteral("tvk-test"));
    }
    // Runs even when a failed check returns early from a test, so that later tests get the old
    // theme back. The temporary folder is removed only after this body, when the members are
    // destroyed.
    ~TestIconTheme()
    {
        QIcon::setThemeSearchPaths(m_savedPaths);
        QIcon::setThemeName(m_savedName);
    }
    void addProgramIcon()
    {
        // Green, where the launcher icon is red, so a test can tell which of the two was used.
        writeImage(m_dir.filePath(QStringLiteral("tvk-test/32x32/mimetypes/application-x-executable.png")), Qt::green);
        // Lookups are cached per theme: reload it.
        QIcon::setThemeName(QString());
        // Setting the name already in use would change nothing, hence the step through the empty
        // name.
        QIcon::setThemeName(QStringLiteral("tvk-test"));
    }

private:
    static void testWrite(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        // The file is closed, and its content written out, when it goes out of scope, which is
        // before the constructor switches to the theme.
        file.write(bytes);
    }

    QTemporaryDir m_dir;
    QStringList m_savedPaths;
    QString m_savedName;
};

} // namespace

class TestDropIntake : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void extensionTable_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("language");
        QTest::newRow(".bat") << "build.bat" << "build" << "bat";
        QTest::newRow(".py") << "tool.py" << "tool" << "python";
        QTest::newRow(".pyc") << "tool.pyc" << "tool" << "python";
        QTest::newRow(".pyw") << "tool.pyw" << "tool" << "python";
        QTest::newRow(".ms") << "macro.ms" << "macro" << "MaxScript";
        QTest::newRow(".mse") << "macro.mse" << "macro" << "MaxScript";
        QTest::newRow(".exe") << "Viewer.exe" << "Viewer" << "exe";
        QTest::newRow(".com") << "old.com" << "old" << "exe";
        QTest::newRow(".lnk") << "Shortcut.lnk" << "Shortcut" << "exe";
        QTest::newRow(".mel (also standalone)") << "shelf.mel" << "shelf" << "MEL";
        // Only the last extension is cut: archive.tar.gz becomes archive.tar, and gz is not in the
        // table.
        QTest::newRow("double extension") << "archive.tar.gz" << "archive.tar" << "";
        // Extensions are matched by exact case. EXE gives no language, yet it is still cut from
        // the name.
        QTest::newRow("upper-case EXE") << "SETUP.EXE" << "SETUP" << "";
        QTest::newRow("upper-case PY") << "tool.PY" << "tool" << "";
        QTest::newRow("no extension") << "README" << "README" << "";
        // A dot at the very start does not begin an extension, so the name stays whole.
        QTest::newRow("leading dot only") << ".profile" << ".profile" << "";
        QTest::newRow("spaces and dots") << "my tool.v2.py" << "my tool.v2" << "python";
    }

    void extensionTable()
    {
        QFETCH(QString, file);
        QFETCH(QString, name);
        QFETCH(QString, language);
        auto shown = windowWithItems({});
        tvk::tarvisk& w = *shown->window;
        // The file holds plain text and is not made executable, so a language can only come from
        // its extension, not from its content.
        const QString path = QDir::toNativeSeparators(touch(shown->root.filePath(QStringLiteral("drop/") + file)));
        w.itemDropped({{QStringLiteral("file"), path}});
        QCOMPARE(w.itemsModel->rowCount(), 1);
        QStandardItem* item = w.itemsModel->item(0);
        QCOMPARE(fieldOf(item, name_role), name);
        QCOMPARE(fieldOf(item, language_role), language);
        QCOMPARE(fieldOf(item, program_type_role), QStringLiteral("file"));
        QCOMPARE(fieldOf(item, program_path_role), path);
        QCOMPARE(fieldOf(item, program_code_role), QString());
        QCOMPARE(fieldOf(item, description_role), QString());
        QVERIFY(w.modified);
        // Files without a known language must show a picture too.
        QVERIFY(!item->data(icon_role).value<QPixmap>().isNull());
    }

    void folderBecomesAnItemWithoutLanguage()
    {
        auto shown = windowWithItems({});
        tvk::tarvisk& w = *shown->window;
        const QString folder = QDir::toNativeSeparators(shown->root.filePath(QStringLiteral("tools")));
        QDir().mkpath(folder);
        // Goes past itemDropped to the handler for a single path. A folder is stored with the type
        // file, as there is no type of its own for it.
        w._drop_file(folder);
        QStandardItem* item = w.itemsModel->item(0);
        QCOMPARE(fieldOf(item, name_role), QStringLiteral("tools"));
        QCOMPARE(fieldOf(item, language_role), QString());
        QCOMPARE(fieldOf(item, program_type_role), QStringLiteral("file"));
    }

    void emptyPathGivesAnEmptyItem()
    {
        auto shown = windowWithItems({});
        tvk::tarvisk& w = *shown->window;
        // An empty path is not rejected: it still adds one row, with empty texts and the stock
        // icon.
        w.itemDropped({{QStringLiteral("file"), QString()}});
        QCOMPARE(w.itemsModel->rowCount(), 1);
        QStandardItem* item = w.itemsModel->item(0);
        QCOMPARE(fieldOf(item, name_role), QString());
        QCOMPARE(fieldOf(item, language_role), QString());
        QCOMPARE(fieldOf(item, program_path_role), QString());
        QCOMPARE(fieldOf(item, icon_path_role), w.getImgPath(QStringLiteral("unknown-document")));
    }

    void iconPath_data()
    {
        QTest::addColumn<QString>("file");
        // What the test puts beside the dropped file before dropping it.
        QTest::addColumn<QString>("beside"); // at <file>.png: "picture", "nothing", "folder", "FIFO", "device"
        QTest::addColumn<QString>("expected"); // "beside", "null beside", "itself", "stock"
        QTest::newRow("picture beside") << "build.bat" << "picture" << "beside";
        QTest::newRow("no picture beside") << "build.bat" << "nothing" << "stock";
        QTest::newRow("unknown kind with picture") << "notes.txt" << "picture" << "beside";
        // For a program the picture beside it is ignored: the icon path is the program's own path.
        QTest::newRow("program shows itself") << "Viewer.exe" << "picture" << "itself";
        // A folder keeps its path, as any existing file; a FIFO or a device
        // counts as missing.
        QTest::newRow("folder beside") << "build.bat" << "folder" << "null beside";
#ifndef Q_OS_WIN
        QTest::newRow("FIFO beside") << "build.bat" << "FIFO" << "stock";
        QTest::newRow("device beside") << "build.bat" << "device" << "stock";
#endif
    }

    void iconPath()
    {
        QFETCH(QString, file);
        QFETCH(QString, beside);
        QFETCH(QString, expected);
        auto shown = windowWithItems({});
        tvk::tarvisk& w = *shown->window;
        const QString path = QDir::toNativeSeparators(touch(shown->root.filePath(QStringLiteral("t/") + file)));
        // For build.bat in folder t this is build.png in the same folder, the place where a drop
        // looks for a picture.
        const QString besidePath = tvk::paths::withoutExtension(path) + QStringLiteral(".png");
        if (beside == QLatin1String("picture"))
            writeImage(besidePath, Qt::blue);
        else if (beside == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(besidePath));
        else if (beside == QLatin1String("FIFO"))
            QVERIFY(specialfiles::makeFifo(besidePath));
        else if (beside == QLatin1String("device"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), besidePath));
        // Opening a FIFO to read blocks until a writer comes, so a drop that did so would hang the
        // test. The rescue is set up only for that case, once the FIFO exists and before the drop.
        std::optional<specialfiles::FifoRescue> rescue;
        if (beside == QLatin1String("FIFO"))
            rescue.emplace(besidePath);
        w._drop_file(path);
        // Asked only after the drop is over, when it is settled whether the FIFO was opened.
        if (rescue) {
            rescue->finished();
            QVERIFY2(!rescue->rescued(), "the FIFO beside was opened");
        }
        QStandardItem* item = lastItem(w);
        if (expected == QLatin1String("beside")) {
            QCOMPARE(fieldOf(item, icon_path_role), besidePath);
            QCOMPARE(centreOf(item), QColor(Qt::blue));
        } else if (expected == QLatin1String("null beside")) {
            QCOMPARE(fieldOf(item, icon_path_role), besidePath);
            // The folder's path is stored because it exists, but no image can be read from it, so
            // the pixmap is null.
            QVERIFY(item->data(icon_role).value<QPixmap>().isNull());
        } else if (expected == QLatin1String("itself")) {
            // Only the path is compared; the picture drawn for it is left open.
            QCOMPARE(fieldOf(item, icon_path_role), path);
        } else {
            const QString stock = w.getImgPath(QStringLiteral("unknown-document"));
            // Without this check an empty stock path would match an empty icon path and the
            // comparison below would prove nothing.
            QVERIFY(!stock.isEmpty());
            QVERIFY(QFileInfo(stock).isAbsolute());
            QCOMPARE(fieldOf(item, icon_path_role), stock);
        }
    }

    void threeFilesInOrder()
    {
        // The item already there shows that dropped files go after existing ones.
        auto shown = windowWithItems({QStringLiteral("old")});
        tvk::tarvisk& w = *shown->window;
        tvk::DroppedData drop;
        // Deliberately not in alphabetical order, so that drop order and sorted order cannot be
        // confused.
        for (const char* file : {"c.py", "a.bat", "b.mel"})
            drop.append({QStringLiteral("file"),
                         QDir::toNativeSeparators(touch(shown->root.filePath(QString::fromLatin1(file))))});
        w.itemDropped(drop);
        QCOMPARE(testenv::itemNames(w),
                 (QStringList{QStringLiteral("old"), QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}));
        QVERIFY(w.modified);
        QVERIFY(w.ui->windowTitle().endsWith(QStringLiteral(" *")));
    }

    void dropThroughTheListSignal()
    {
        auto shown = windowWithItems({});
        tvk::tarvisk& w = *shown->window;
        const QString path = QDir::toNativeSeparators(touch(shown->root.filePath(QStringLiteral("run.py"))));
        // Emitting the list's own signal covers its connection to the window, which direct calls
        // to itemDropped pass by.
        Q_EMIT w.widgets().itemList->itemDropped({{QStringLiteral("file"), path}});
        QCOMPARE(testenv::itemNames(w), QStringList{QStringLiteral("run")});
    }

    void unknownTypeIsReportedAndTheRestHandled()
    {
        // In place before the drop, so that the error box is recorded for the checks below.
        RecordingDialogs dialogs;
        auto shown = windowWithItems({});
        tvk::tarvisk& w = *shown->window;
        const QString path = QDir::toNativeSeparators(touch(shown->root.filePath(QStringLiteral("x.py"))));
        // The unknown entry comes first, so the file item can only appear if handling goes on
        // after the error.
        w.itemDropped({{QStringLiteral("url"), QStringLiteral("http://example.invalid/")},
                       {QStringLiteral("file"), path}});
        const auto boxes = dialogs.ofKind(QStringLiteral("critical"));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].title, QStringLiteral("Error"));
        QCOMPARE(boxes[0].text, QStringLiteral("unknown type: url, http://example.invalid/"));
        // The box must belong to the palette's window, not stand without a parent.
        QCOMPARE(boxes[0].parent.data(), static_cast<QWidget*>(w.ui.data()));
        QCOMPARE(testenv::itemNames(w), QStringList{QStringLiteral("x")});
    }

    void emptyDropDoesNothing()
    {
        RecordingDialogs dialogs;
        auto shown = windowWithItems({QStringLiteral("A")});
        tvk::tarvisk& w = *shown->window;
        // A drop with no entries must not even mark the preset as modified.
        w.itemDropped({});
        QCOMPARE(testenv::itemNames(w), QStringList{QStringLiteral("A")});
        QVERIFY(!w.modified);
        QVERIFY(dialogs.shown.isEmpty());
    }

    void textOpensTheEditorAsCode_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("cancel") << false;
        QTest::newRow("ok") << true;
    }

    void textOpensTheEditorAsCode()
    {
        QFETCH(bool, accept);
        RecordingDialogs dialogs;
        auto shown = windowWithItems({QStringLiteral("A")});
        tvk::tarvisk& w = *shown->window;
        // Filled in by the handler and checked after the drop, because a failed QVERIFY inside the
        // lambda would leave only the lambda, not the test.
        QString name, description, path, code;
        bool codeChecked = false;
        // Has to be installed before the drop: the editor is modal, so itemDropped does not return
        // until the dialog is closed.
        onModalDialog([&](QDialog* dialog) {
            name = childOf<QLineEdit>(dialog, "name")->text();
            description = childOf<QLineEdit>(dialog, "description")->text();
            path = childOf<QLineEdit>(dialog, "path")->text();
            code = childOf<QPlainTextEdit>(dialog, "code")->toPlainText();
            codeChecked = childOf<QAbstractButton>(dialog, "codeCheck")->isChecked();
            // Both ways through must click a button, or the dialog would stay open and the test
            // would wait. Cancel leaves before anything is typed.
            if (!accept) {
                clickButton(dialog, "cancelBtn");
                return;
            }
            // Dropped text brings neither name nor language, so they are given here; the code
            // field keeps what the drop put there.
            childOf<QLineEdit>(dialog, "name")->setText(QStringLiteral("Hello"));
            auto* language = childOf<QComboBox>(dialog, "language");
            language->setCurrentIndex(language->findText(QStringLiteral("python")));
            clickButton(dialog, "okBtn");
        });
        w.itemDropped({{QStringLiteral("code"), QStringLiteral("print('hi')")}});
        QVERIFY(codeChecked);
        QCOMPARE(code, QStringLiteral("print('hi')"));
        QVERIFY(name.isEmpty());
        QVERIFY(description.isEmpty());
        QVERIFY(path.isEmpty());
        if (!accept) {
            // Cancelling leaves the list as it was and the preset unmodified, although the editor
            // had been filled.
            QCOMPARE(testenv::itemNames(w), QStringList{QStringLiteral("A")});
            QVERIFY(!w.modified);
            return;
        }
        QCOMPARE(testenv::itemNames(w), (QStringList{QStringLiteral("A"), QStringLiteral("Hello")}));
        QCOMPARE(fieldOf(lastItem(w), program_type_role), QStringLiteral("code"));
        QCOMPARE(fieldOf(lastItem(w), program_code_role), QStringLiteral("print('hi')"));
        QVERIFY(w.modified);
    }

#ifndef Q_OS_WIN
    void platformKinds_data()
    {
        // "<elf>" stands for a real ELF program's bytes.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<QString>("language");
        const QByteArray text("content\n");
        const QByteArray script("#!/bin/sh\necho hi\n");
        const QByteArray elf("<elf>");
        // The sh extension decides on its own; neither the execute bit nor a first line with an
        // interpreter is needed.
        QTest::newRow("shell script") << "build.sh" << text << false << "bat";
        QTest::newRow("executable shell script") << "build.sh" << script << true << "bat";
        QTest::newRow("launcher") << "Editor.desktop" << text << false << "exe";
        QTest::newRow("ELF program") << "mytool" << elf << true << "exe";
        // An extension outside the table does not stand in the way: the content and the execute
        // bit are still looked at.
        QTest::newRow("ELF with an unknown extension") << "mytool.bin" << elf << true << "exe";
        QTest::newRow("#! script") << "mytool" << script << true << "exe";
        QTest::newRow("#!/usr/bin/env script") << "serve" << QByteArray("#!/usr/bin/env python3\n") << true << "exe";
        // FAT, NTFS and SMB mounts give every file the execute bit.
        QTest::newRow("executable document") << "notes.txt" << text << true << "";
        // The literal is read up to its null byte, so the file holds three bytes: M, Z and 0x90.
        QTest::newRow("executable Windows program") << "SETUP.EXE" << QByteArray("MZ\x90\0") << true << "";
        // The execute bit alone is not enough; the content has to start like a program or name an
        // interpreter.
        QTest::newRow("executable script without #!") << "mytool" << QByteArray("echo hi\n") << true << "";
        QTest::newRow("executable empty file") << "mytool" << QByteArray() << true << "";
        // The reverse case: program content without the execute bit gives no language either.
        QTest::newRow("ELF without the execute bit") << "mytool" << elf << false << "";
        QTest::newRow("plain file") << "mytool" << text << false << "";
        // A known extension goes before the content. The same script without an extension counts
        // as exe, two cases of one rule.
        QTest::newRow("executable python keeps its kind") << "run.py" << script << true << "python";
        QTest::newRow("upper-case SH") << "build.SH" << text << false << "";
    }

    void platformKinds()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(bool, executable);
        QFETCH(QString, language);
        // These rows rely on /bin/true being an ELF program on the machine that runs the tests.
        if (content == "<elf>")
            content = testenv::readFile(QStringLiteral("/bin/true"));
        auto shown = windowWithItems({});
        tvk::tarvisk& w = *shown->window;
        const QString path = shown->root.filePath(file);
        testenv::writeFile(path, content);
        // The owner's execute bit is added to the permissions already there. It must be set before
        // the calls below, since the file's kind depends on it.
        if (executable)
            QFile(path).setPermissions(QFile(path).permissions() | QFileDevice::ExeOwner);
        // Asked directly first, then through a drop, so a failure shows whether the detection or
        // the intake is at fault.
        QCOMPARE(tvk::filekinds::languageOfFile(path), language);
        w._drop_file(path);
        QStandardItem* item = lastItem(w);
        QCOMPARE(fieldOf(item, language_role), language);
        QCOMPARE(fieldOf(item, program_path_role), path);
        if (language == QLatin1String("exe"))
            QCOMPARE(fieldOf(item, icon_path_role), path);
        // Never an empty tile.
        QVERIFY(!item->data(icon_role).value<QPixmap>().isNull());
    }

    // The Icon value is read as the launcher is started: "\s" is a space.
    void launcherIconValueIsUnescaped()
    {
        auto shown = windowWithItems({});
        tvk::tarvisk& w = *shown->window;
        // The folder name has a space on purpose, to give the escaping something to do.
        const QString picture = writeImage(shown->root.filePath(QStringLiteral("my icons/tool.png")), Qt::blue);
        QByteArray escaped = picture.toUtf8();
        // The replacement is a backslash and an s, so the Icon value holds my\sicons/tool.png and
        // must be read back as the path with the space.
        escaped.replace(' ', "\\s");
        const QString path = shown->root.filePath(QStringLiteral("Tool.desktop"));
        testenv::writeFile(path, "[Desktop Entry]\nType=Application\nName=Tool\nIcon=" + escaped + "\nExec=true\n");
        QCOMPARE(tvk::platformprogramicon::desktopEntryIcon(path), picture);
        w._drop_file(path);
        QCOMPARE(centreOf(lastItem(w)), QColor(Qt::blue));
    }

    void launcherShowsItsThemeIcon()
    {
        // Declared before the window and so destroyed after it, which keeps the theme in force for
        // the window's whole life.
        TestIconTheme theme;
        auto shown = windowWithItems({});
        tvk::tarvisk& w = *shown->window;
        const QString path = shown->root.filePath(QStringLiteral("Editor.desktop"));
        // Two decoys have the value other: an Icon in another group that comes first, and a
        // localised Icon[de]. Only the plain key under Desktop Entry counts, and the spaces around
        // its equals sign are not part of the value.
        testenv::writeFile(path, "# comment\n[Desktop Action new]\nIcon=other\n\n[Desktop Entry]\nType=Application\n"
                                 "Name=Editor\nIcon[de]=other\nIcon = tvk-launcher\nExec=true\n");
        QCOMPARE(tvk::platformprogramicon::desktopEntryIcon(path), QStringLiteral("tvk-launcher"));
        w._drop_file(path);
        QCOMPARE(fieldOf(lastItem(w), language_role), QStringLiteral("exe"));
        // Red is the theme's tvk-launcher picture, so the name was looked up in the theme.
        QCOMPARE(centreOf(lastItem(w)), QColor(Qt::red));
    }

    void launcherWithAnImagePath()
    {
        auto shown = windowWithItems({});
        tvk::tarvisk& w = *shown->window;
        const QString image = writeImage(shown->root.filePath(QStringLiteral("art/editor.png")), Qt::blue);
        const QString path = shown->root.filePath(QStringLiteral("Editor.desktop"));
        // The value is a full path instead of a theme name, so the picture is read from that file
        // and no test theme is needed.
        testenv::writeFile(path, "[Desktop Entry]\nIcon=" + image.toUtf8() + "\n");
        w._drop_file(path);
        QCOMPARE(centreOf(lastItem(w)), QColor(Qt::blue));
    }

    void programsFallBackToTheThemeThenTheStockImage()
    {
        TestIconTheme theme;
        auto shown = windowWithItems({});
        tvk::tarvisk& w = *shown->window;
        const QString stock = w.getImgPath(QStringLiteral("unknown-document"));
        // Taken at the same point as centreOf uses, so that the two colours can be compared.
        const QColor stockColour = QImage(stock).pixelColor(16, 16);

        const QString program = shown->root.filePath(QStringLiteral("mytool"));
        // The interpreter line and the execute bit make this a program that brings no picture of
        // its own.
        testenv::writeFile(program, "#!/bin/sh\n");
        QFile(program).setPermissions(QFile(program).permissions() | QFileDevice::ExeOwner);
        const QString launcher = shown->root.filePath(QStringLiteral("Gone.desktop"));
        // The launcher does name an icon, but one that is not to be found, so it has to fall back
        // like the program.
        testenv::writeFile(launcher, "[Desktop Entry]\nIcon=no-such-icon-anywhere\n");

        // The test theme has no program icon yet: the stock image.
        w._drop_file(program);
        QCOMPARE(centreOf(lastItem(w)), stockColour);
        w._drop_file(launcher);
        QCOMPARE(centreOf(lastItem(w)), stockColour);

        // Only the theme changes between the two rounds. The same two files, dropped again, now
        // get the green program icon in place of the stock image.
        theme.addProgramIcon();
        w._drop_file(program);
        QCOMPARE(centreOf(lastItem(w)), QColor(Qt::green));
        w._drop_file(launcher);
        QCOMPARE(centreOf(lastItem(w)), QColor(Qt::green));
    }

    // The icon is made again from the stored path when the saved preset is
    // opened anew: still the launcher's own picture.
    void programIconSurvivesReopeningThePreset()
    {
        TestIconTheme theme;
        auto shown = windowWithItems({});
        tvk::tarvisk& w = *shown->window;
        const QString path = shown->root.filePath(QStringLiteral("Editor.desktop"));
        testenv::writeFile(path, "[Desktop Entry]\nIcon=tvk-launcher\n");
        w._drop_file(path);
        // Saved in the preset folder so that the selector can offer it, under the file name
        // without its extension.
        const QString preset = shown->presetFolder() + QStringLiteral("/launchers.tvk");
        w.savePreset(preset);
        // Closing empties the list, so the row checked below can only come from the saved file.
        w.actionClose();
        QCOMPARE(w.itemsModel->rowCount(), 0);
        QComboBox* selector = w.widgets().presets;
        // Choosing the entry opens the preset. Were it not listed, findText would give -1 and the
        // preset check below would fail.
        selector->setCurrentIndex(selector->findText(QStringLiteral("launchers")));
        QCOMPARE(w.preset, std::optional<QString>(preset));
        QCOMPARE(testenv::itemNames(w), QStringList{QStringLiteral("Editor")});
        // The stored path is that of the launcher, not of the theme's image; the red picture was
        // therefore found by reading the launcher again.
        QCOMPARE(fieldOf(lastItem(w), icon_path_role), path);
        QCOMPARE(centreOf(lastItem(w)), QColor(Qt::red));
    }
#endif
};

// Makes an application object with GUI support, which the widgets and pixmaps used here need.
QTEST_MAIN(TestDropIntake)
#include "tst_dropintake.moc"
