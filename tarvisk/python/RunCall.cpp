/*
 * Writes and recognises the one-line Python command that runs an item by name. parse strips the
 * fixed ends that text adds, evaluates the rest, and accepts it only if text would write the
 * identical line again. Changing head, tail or the separator therefore makes parse turn down lines
 * written earlier.
 */
#include <pybind11/pybind11.h>

#include "python/QStringCaster.h"

#include "python/RunCall.h"

#include <QLatin1String>

namespace py = pybind11;

namespace tvk::runcall {

namespace {

const QLatin1String head("import _tarvisk; _tarvisk.run(");
const QLatin1String tail(")  # kept by tarvisk");

QString literal(const QString& text)
{
    return py::repr(py::cast(text)).cast<QString>();
}

} // namespace

QString text(const QString& preset, const QString& item)
{
    return head + literal(preset) + QStringLiteral(", ") + literal(item) + tail;
}

std::optional<std::pair<QString, QString>> parse(const QString& text)
{
    if (!text.startsWith(head) || !text.endsWith(tail))
        return std::nullopt;
    // The length cannot be negative: tail starts with a closing bracket and head contains none, so
    // the two never overlap.
    const QString arguments = text.mid(head.size(), text.size() - head.size() - tail.size());
    try {
        // literal_eval takes literals only, so a call or variable between the ends raises instead
        // of running.
        const py::object names =
            py::module_::import("ast").attr("literal_eval")(QStringLiteral("(") + arguments + QStringLiteral(")"));
        if (!py::isinstance<py::tuple>(names) || py::len(names) != 2)
            return std::nullopt;
        const py::tuple pair = names;
        if (!py::isinstance<py::str>(pair[0]) || !py::isinstance<py::str>(pair[1]))
            return std::nullopt;
        const std::pair<QString, QString> parsed{pair[0].cast<QString>(), pair[1].cast<QString>()};
        // Only our own spelling of those names: anything else someone wrote.
        if (runcall::text(parsed.first, parsed.second) != text)
            return std::nullopt;
        return parsed;
    } catch (const py::error_already_set&) {
        return std::nullopt;
    } catch (const py::cast_error&) {
        // A str holding a lone surrogate passes the type check but cannot become a QString.
        return std::nullopt;
    }
}

} // namespace tvk::runcall
