#pragma once

// Running bits of Python from a test, in the interpreter the runners use.
#include <pybind11/embed.h>

#include "python/PythonInterpreter.h"

#include <QString>
#include <QTest>

#include <string>

namespace pythontest {

// Runs `code`; a failure fails the test instead of ending the test program.
inline void python(const QString& code)
{
    tvk::PythonInterpreter::ensureStarted();
    pybind11::gil_scoped_acquire lock;
    try {
        pybind11::exec(code.toStdString());
    } catch (const pybind11::error_already_set& error) {
        QTest::qFail(error.what(), __FILE__, __LINE__);
    }
}

// The value of `expression` as str() (or repr()) shows it; a failure gives
// a text that no expected value matches.
inline QString evaluated(const QString& expression, bool asRepr = false)
{
    tvk::PythonInterpreter::ensureStarted();
    pybind11::gil_scoped_acquire lock;
    try {
        const pybind11::object value = pybind11::eval(expression.toStdString());
        const pybind11::str text = asRepr ? pybind11::repr(value) : pybind11::str(value);
        return QString::fromStdString(text.cast<std::string>());
    } catch (const pybind11::error_already_set& error) {
        return QStringLiteral("<failed: %1>").arg(QString::fromUtf8(error.what()));
    }
}

} // namespace pythontest
