#include "ProcessLauncher.h"

#include <QDir>

#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace tvk::processlauncher {

namespace {

std::string systemMessage(DWORD code)
{
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    const QString text = length ? QString::fromWCharArray(buffer, int(length)).trimmed()
                                : QStringLiteral("error %1").arg(code);
    LocalFree(buffer);
    return text.toStdString();
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString commandInterpreter()
{
    const QString comspec = qEnvironmentVariable("COMSPEC");
    return comspec.isEmpty() ? QStringLiteral("cmd.exe") : comspec;
}

struct Start {
    QString application; // empty: the first word of the command line
    QString commandLine;
    QString workingDirectory; // empty: the launcher's own
    bool hidden = false;
};

void create(const Start& start)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    DWORD flags = CREATE_UNICODE_ENVIRONMENT;
    if (start.hidden) {
        // The interpreter gets a console of its own, which is never shown.
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_HIDE;
        flags |= CREATE_NEW_CONSOLE;
    }
    std::wstring commandLine = start.commandLine.toStdWString();
    std::vector<wchar_t> writable(commandLine.begin(), commandLine.end());
    writable.push_back(L'\0');
    const std::wstring application = QDir::toNativeSeparators(start.application).toStdWString();
    const std::wstring folder = QDir::toNativeSeparators(start.workingDirectory).toStdWString();
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(start.application.isEmpty() ? nullptr : application.c_str(), writable.data(), nullptr,
                        nullptr, FALSE, flags, nullptr, start.workingDirectory.isEmpty() ? nullptr : folder.c_str(),
                        &startup, &info))
        throw std::runtime_error("cannot start " + start.commandLine.toStdString() + ": "
                                 + systemMessage(GetLastError()));
    // Not waited for: the child runs on its own.
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
}

} // namespace

void startThroughInterpreter(const QString& target, const QString& workingDirectory)
{
    const QString interpreter = commandInterpreter();
    create({QString(), quoted(interpreter) + QStringLiteral(" /c ") + quoted(QDir::toNativeSeparators(target)),
            workingDirectory, true});
}

void startProgram(const QString& path, const QString& workingDirectory)
{
    // The program is named as the application so that a path with spaces is
    // never searched word by word; its command line is just its own name.
    const QString native = QDir::toNativeSeparators(path);
    create({native, quoted(native), workingDirectory, false});
}

void startTemporaryScript(const QString& scriptPath)
{
    // An outer interpreter runs the script in an inner one and then deletes
    // it, so that an "exit" in the script cannot skip the removal. With /s
    // the outer one takes everything between the first and the last quote as
    // its command, unchanged.
    const QString interpreter = quoted(commandInterpreter());
    const QString script = quoted(QDir::toNativeSeparators(scriptPath));
    const QString command = interpreter + QStringLiteral(" /c ") + script + QStringLiteral(" & del /f /q ") + script;
    create({QString(), interpreter + QStringLiteral(" /s /c ") + quoted(command), QString(), true});
}

QString scriptExtension()
{
    return QStringLiteral(".bat");
}

QString scriptLineEnd()
{
    return QStringLiteral("\r\n");
}

QByteArray encodeScript(const QString& text)
{
    // The interpreter reads batch files in the console's OEM code page. A
    // UTF-8 code page admits no "default character" query: invalid
    // characters are refused instead.
    if (text.isEmpty())
        return {};
    const std::wstring wide = text.toStdWString();
    const UINT codePage = GetOEMCP();
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL lossy = FALSE;
    const int size = WideCharToMultiByte(codePage, flags, wide.data(), int(wide.size()), nullptr, 0, nullptr,
                                         utf8 ? nullptr : &lossy);
    if (size <= 0 || lossy)
        throw std::runtime_error("the batch code holds characters that the console code page "
                                 + std::to_string(codePage) + " cannot represent");
    QByteArray bytes(size, Qt::Uninitialized);
    WideCharToMultiByte(codePage, flags, wide.data(), int(wide.size()), bytes.data(), size, nullptr,
                        utf8 ? nullptr : &lossy);
    return bytes;
}

} // namespace tvk::processlauncher
