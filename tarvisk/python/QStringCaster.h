#pragma once

// Lets pybind11 pass QString to and from Python str (UTF-8 on the way).
// Include after <pybind11/pybind11.h> and before any other Qt header that
// Python's headers could clash with.

#include <pybind11/pybind11.h>

#include <QString>

namespace pybind11::detail {

template <>
struct type_caster<QString> {
    PYBIND11_TYPE_CASTER(QString, const_name("str"));

    bool load(handle source, bool)
    {
        if (!source || !PyUnicode_Check(source.ptr()))
            return false;
        Py_ssize_t size = 0;
        const char* text = PyUnicode_AsUTF8AndSize(source.ptr(), &size);
        if (!text) {
            // Lone surrogates cannot be UTF-8: not a text we can take.
            PyErr_Clear();
            return false;
        }
        value = QString::fromUtf8(text, qsizetype(size));
        return true;
    }

    static handle cast(const QString& text, return_value_policy, handle)
    {
        const QByteArray utf8 = text.toUtf8();
        return PyUnicode_DecodeUTF8(utf8.constData(), Py_ssize_t(utf8.size()), "surrogateescape");
    }
};

} // namespace pybind11::detail
