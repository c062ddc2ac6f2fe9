/*
 * Lets 3ds Max run palette items as undoable steps and keeps them as macroscripts that the host
 * can call. Calls into pymxs go through inMax(), which takes the Python lock and turns Python
 * errors into C++ exceptions. definition() writes a command as MaxScript text and commandIn()
 * reads that text back, so the two must change together. commands() scans the user macros folder
 * and fills m_files, from which remove() later learns which files to delete.
 */
#include <pybind11/pybind11.h>

#include "python/QStringCaster.h"

#include "python/MaxHost.h"

#include "common/FailureReport.h"
#include "python/HostMainWindow.h"
#include "python/PythonFailure.h"
#include "python/RunCall.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <optional>
#include <stdexcept>

namespace py = pybind11;

namespace tvk {

const char* const MaxHost::category = "tarvisk";

namespace {

// Runs a call into pymxs with the lock held; a Python failure comes out as a
// C++ exception that carries its traceback. The call gives back no Python
// object: that would outlive the lock.
template <typename Call>
auto inMax(Call&& call)
{
    // Declared outside the try block so that the lock is still held while the handler reads the
    // Python error and the error object is destroyed.
    const py::gil_scoped_acquire lock;
    try {
        return call();
    } catch (const py::error_already_set& error) {
        throw pythonfailure::toException(error);
    }
}

// A MaxScript string literal of any text.
QString maxString(const QString& text)
{
    // The text a"b\c comes out as "a\"b\\c", with the outer quotes included.
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default: out += c;
        }
    }
    return out + QLatin1Char('"');
}

// The text of the inside of a MaxScript string literal.
QString fromMaxString(const QString& inside)
{
    QString out;
    for (qsizetype i = 0; i < inside.size(); ++i) {
        QChar c = inside[i];
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c == QLatin1Char('\\') && i + 1 < inside.size()) {
            // Steps over the escaped character, so the second backslash of a pair does not start
            // another escape. A quote or backslash stands for itself.
            c = inside[++i];
            if (c == QLatin1Char('n'))
                c = QLatin1Char('\n');
            else if (c == QLatin1Char('r'))
                c = QLatin1Char('\r');
            else if (c == QLatin1Char('t'))
                c = QLatin1Char('\t');
        }
        out += c;
    }
    return out;
}

QString userMacrosFolder()
{
    // Needs the Python lock already held; commands() calls it inside inMax().
    const py::object runtime = py::module_::import("pymxs").attr("runtime");
    return py::str(runtime.attr("getDir")(runtime.attr("Name")("userMacros"))).cast<QString>();
}

void closeRecord(std::optional<py::object>& record, const QString& item)
{
    try {
        inMax([&] {
            // Three None values tell the context manager that no exception happened. This is also
            // what it gets when the item's run threw, as that exception is handled in runItem().
            const py::object none = py::none();
            record->attr("__exit__")(none, none, none);
            // Releasing a Python object needs the lock, so it happens here and not when runItem()
            // ends.
            record.reset();
            return true;
        });
    } catch (const std::exception& error) {
        // A failing __exit__ skipped the reset above. The object still has to go under the lock,
        // before the optional is destroyed without it.
        inMax([&] {
            record.reset();
            return true;
        });
        reportFailure(QStringLiteral("closing the undo record of \"%1\"").arg(item).toUtf8().constData(), error);
    }
}

} // namespace

QWidget* MaxHost::mainWindow()
{
    // Outlives the try block, so that a Python error caught below is also destroyed with the lock
    // held.
    const py::gil_scoped_acquire lock;
    try {
        return HostMainWindow::max();
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool MaxHost::runItem(const ItemRecord& item, const std::function<bool()>& run)
{
    if (item.language != QLatin1String("python") && item.language != QLatin1String("MaxScript"))
        return run();
    // The item is one entry of the Undo list, whatever it changed.
    std::optional<py::object> record;
    try {
        inMax([&] {
            py::object opened = py::module_::import("pymxs").attr("undo")(true, item.name);
            opened.attr("__enter__")();
            // Stored only once __enter__ has succeeded, so a filled record is one that must be
            // closed.
            record = std::move(opened);
            return true;
        });
    } catch (const std::exception& error) {
        reportFailure(QStringLiteral("opening the undo record of \"%1\"").arg(item.name).toUtf8().constData(), error);
        // Without an undo record the item still runs, and its result is passed on as usual.
        return run();
    }
    bool ran = false;
    try {
        // The lock taken for opening the record has been given back by now, so run() has to take
        // it for any Python of its own.
        ran = run();
    } catch (...) {
        // The record is closed before the exception goes on. Otherwise the host's undo record
        // would stay open.
        closeRecord(record, item.name);
        throw;
    }
    closeRecord(record, item.name);
    return ran;
}

QString MaxHost::definition(const HostCommand& command)
{
    // All five texts go in with one arg() call, so an item name that contains "%3" is not filled
    // in by a later text. The name alone is not escaped, as it stands outside any string literal.
    return QStringLiteral("macroScript %1\n"
                          "    category:%2\n"
                          "    buttonText:%3\n"
                          "    toolTip:%4\n"
                          "(\n"
                          "    python.Execute %5\n"
                          ")\n")
        .arg(command.name, maxString(QString::fromLatin1(category)), maxString(command.item),
             maxString(command.description), maxString(runcall::text(command.preset, command.item)));
}

std::optional<HostCommand> MaxHost::commandIn(const QString& fileText)
{
    // Matches the whole file, so text before or after the macro rules it out. The captures are the
    // command name, the button text, the tool tip and the Python call, the last three still
    // escaped. Inside a literal a backslash takes the next character with it, so \" does not end
    // the text.
    static const QRegularExpression shape(QStringLiteral(
        R"re(^\x{feff}?\s*macroScript\s+(tarvisk_\w+)\s+category:"tarvisk"\s+buttonText:"((?:[^"\\]|\\.)*)")re"
        R"re(\s+toolTip:"((?:[^"\\]|\\.)*)"\s*\(\s*python\.Execute\s+"((?:[^"\\]|\\.)*)"\s*\)\s*$)re"));
    const QRegularExpressionMatch match = shape.match(fileText);
    if (!match.hasMatch())
        return std::nullopt;
    const auto names = runcall::parse(fromMaxString(match.captured(4)));
    // The item is named twice, on the button and in the call. If the two differ, the file is not
    // taken for one of ours.
    if (!names || fromMaxString(match.captured(2)) != names->second)
        return std::nullopt;
    return HostCommand{match.captured(1), names->first, names->second, fromMaxString(match.captured(3))};
}

HostCommandList MaxHost::commands()
{
    return inMax([&] {
        HostCommandList list;
        // The map is rebuilt on each scan, so files deleted since the last one drop out.
        m_files.clear();
        const QDir folder(userMacrosFolder());
        const QStringList files = folder.entryList({QStringLiteral("*.mcr")}, QDir::Files, QDir::Name);
        for (const QString& name : files) {
            QFile file(folder.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            // Ours are small; anything large is someone else's.
            if (file.size() > 64 * 1024)
                continue;
            const std::optional<HostCommand> command = commandIn(QString::fromUtf8(file.readAll()));
            if (!command)
                continue;
            // If a.mcr and b.mcr define the same name, only the command in a.mcr is listed, but
            // both paths are kept so that remove() deletes both.
            if (!m_files.contains(command->name))
                list.ours.append(*command);
            m_files[command->name].append(file.fileName());
        }
        return list;
    });
}

void MaxHost::define(const HostCommand& command)
{
    inMax([&] {
        py::module_::import("pymxs").attr("runtime").attr("execute")(definition(command));
        return true;
    });
}

void MaxHost::remove(const HostCommand& command)
{
    // Knows only the files that the last commands() found; for any other name the loop has nothing
    // to do.
    for (const QString& path : m_files.value(command.name)) {
        // A file that is already gone counts as deleted. After an exception the map entry stays,
        // so another try passes over the files deleted before and goes on with the rest.
        if (!QFile::remove(path) && QFile::exists(path))
            throw std::runtime_error("cannot delete \"" + QDir::toNativeSeparators(path).toStdString() + "\"");
    }
    m_files.remove(command.name);
}

} // namespace tvk
