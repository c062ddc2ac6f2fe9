/*
 * Makes the program start at logon through one named string value under the current user's Run
 * key. Enabling builds a quoted command line and writes it, the query looks for the value by name
 * alone, and disabling deletes it. Each operation opens the key with only the access it needs and
 * closes it before returning; the registry is the only state.
 */
#include "app/SessionAutostart.h"

#include <QDir>
#include <QRegularExpression>

#include <windows.h>

namespace tvk::sessionautostart {

namespace {

const wchar_t runKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t valueName[] = L"tarvisk";

// One argument as CommandLineToArgvW reads it back: in quotes, with the
// backslashes before a quote (and before the closing one) doubled.
QString quoted(const QString& argument)
{
    // An empty argument needs the quotes too, or it would vanish from the line. Text such as `a\b`
    // passes unchanged, since backslashes matter only before a quote.
    if (!argument.isEmpty() && !argument.contains(QRegularExpression(QStringLiteral("[ \t\"]"))))
        return argument;
    QString text = QStringLiteral("\"");
    int backslashes = 0;
    for (const QChar c : argument) {
        if (c == QLatin1Char('\\')) {
            ++backslashes;
            continue;
        }
        // One backslash followed by a quote becomes three and the quote: the reader halves the
        // pair and takes the quote literally. Before other characters the count stays as it was.
        text += QString(c == QLatin1Char('"') ? backslashes * 2 + 1 : backslashes, QLatin1Char('\\'));
        backslashes = 0;
        text += c;
    }
    text += QString(backslashes * 2, QLatin1Char('\\'));
    return text + QLatin1Char('"');
}

// Creates the key when it is absent. The caller closes a non-null result.
HKEY openRunKey(REGSAM access)
{
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, runKey, 0, nullptr, 0, access, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

} // namespace

QString commandLine(const QString& program, const QStringList& arguments)
{
    // The program always in quotes: the shell reads an unquoted path with
    // spaces as several.
    QStringList parts{QLatin1Char('"') + QDir::toNativeSeparators(program) + QLatin1Char('"')};
    for (const QString& argument : arguments)
        parts.append(quoted(argument));
    return parts.join(QLatin1Char(' '));
}

bool isEnabled()
{
    HKEY key = openRunKey(KEY_QUERY_VALUE);
    if (!key)
        return false;
    const bool found = ::RegQueryValueExW(key, valueName, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    ::RegCloseKey(key);
    return found;
}

bool enable(const QString& program, const QStringList& arguments)
{
    HKEY key = openRunKey(KEY_SET_VALUE);
    if (!key)
        return false;
    const std::wstring value = commandLine(program, arguments).toStdWString();
    // The size is in bytes and includes the terminating null: two characters give (2 + 1) * 2 = 6.
    const LONG status = ::RegSetValueExW(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                         DWORD((value.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

bool disable()
{
    HKEY key = openRunKey(KEY_SET_VALUE);
    if (!key)
        return false;
    const LONG status = ::RegDeleteValueW(key, valueName);
    ::RegCloseKey(key);
    // A value that is already absent counts as disabled, so repeated calls succeed.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

QString location()
{
    return QStringLiteral("HKEY_CURRENT_USER\\%1\\%2")
        .arg(QString::fromWCharArray(runKey), QString::fromWCharArray(valueName));
}

} // namespace tvk::sessionautostart
