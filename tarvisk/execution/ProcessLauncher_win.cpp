#include "execution/ProcessLauncher.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QtEndian>

#include <windows.h>

#include <algorithm>
#include <memory>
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

// How a child gets its console. A hidden one of its own means nobody can see
// or answer it, so its output goes to the run's log; a program that runs in
// a console gets a console window of its own and keeps that console's input
// and output; a Windows program has no console, so its output goes to the log.
enum class Console { Hidden, OwnWindow, None };

struct Start {
    QString application; // empty: the first word of the command line
    QString commandLine;
    QString workingDirectory; // empty: the launcher's own
    Console console = Console::None;
    QStringList extraEnvironment = {}; // "NAME=value", added to the launcher's
};

// The launcher's environment with `extra` added, as a block for
// CreateProcess: sorted by name without regard to case, as Windows keeps it.
std::wstring environmentBlock(const QStringList& extra)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : extra) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        environment.insert(entry.left(equals), entry.mid(equals + 1));
    }
    QStringList entries = environment.toStringList();
    std::sort(entries.begin(), entries.end(), [](const QString& a, const QString& b) {
        return a.section(QLatin1Char('='), 0, 0).compare(b.section(QLatin1Char('='), 0, 0), Qt::CaseInsensitive) < 0;
    });
    std::wstring block;
    for (const QString& entry : entries) {
        block += entry.toStdWString();
        block += L'\0';
    }
    block += L'\0';
    return block;
}

// Whether the file is a Windows program, which runs without a console: a PE
// image whose subsystem is the graphical one. Console programs, batch files
// and anything unreadable count as console programs.
bool isWindowProgram(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray dosHeader = file.read(64);
    if (dosHeader.size() < 64 || !dosHeader.startsWith("MZ"))
        return false;
    // The "PE" signature, the file header (20 bytes) and the optional header
    // up to its subsystem field, which lies at offset 68 in both PE32 and
    // PE32+.
    const qint64 peOffset = qFromLittleEndian<quint32>(dosHeader.constData() + 0x3c);
    constexpr int subsystemOffset = 4 + 20 + 68;
    if (!file.seek(peOffset))
        return false;
    const QByteArray peHeader = file.read(subsystemOffset + 2);
    if (peHeader.size() < subsystemOffset + 2 || !peHeader.startsWith(QByteArray("PE\0\0", 4)))
        return false;
    return qFromLittleEndian<quint16>(peHeader.constData() + subsystemOffset) == IMAGE_SUBSYSTEM_WINDOWS_GUI;
}

// Learns the end of a child from the thread pool while the launcher lives.
// After the launcher has gone the child runs on and its end is not learnt.
class WaitWatch : public ProcessWatch {
public:
    explicit WaitWatch(HANDLE process)
        : m_process(process)
    {
    }
    ~WaitWatch() override
    {
        // INVALID_HANDLE_VALUE: returns only once a running callback is done.
        if (m_wait)
            UnregisterWaitEx(m_wait, INVALID_HANDLE_VALUE);
        CloseHandle(m_process);
    }
    bool arm()
    {
        return RegisterWaitForSingleObject(&m_wait, m_process, &WaitWatch::onEnded, this, INFINITE,
                                           WT_EXECUTEONLYONCE);
    }

private:
    static VOID CALLBACK onEnded(PVOID context, BOOLEAN)
    {
        auto* self = static_cast<WaitWatch*>(context);
        DWORD code = 0;
        ProcessEnd end;
        if (GetExitCodeProcess(self->m_process, &code))
            end = {ProcessEnd::Kind::Exited, int(code)};
        // Delivered on the watch's own thread; dropped if it is gone by then.
        QMetaObject::invokeMethod(self, [self, end] { Q_EMIT self->ended(end); }, Qt::QueuedConnection);
    }

    HANDLE m_process;
    HANDLE m_wait = nullptr;
};

// The run's log, opened for appending and inheritable, so that the child's
// standard output and error go straight to it.
HANDLE openLog(const QString& path)
{
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    const HANDLE log = CreateFileW(native.c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inheritable, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot write the run log \"" + path.toStdString() + "\": "
                                 + systemMessage(GetLastError()));
    return log;
}

// Lets the child inherit exactly one handle: the log.
class InheritOnly {
public:
    explicit InheritOnly(HANDLE handle)
        : m_handle(handle)
    {
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        m_storage.resize(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(m_storage.data());
        if (!InitializeProcThreadAttributeList(list, 1, 0, &size))
            throw std::runtime_error("cannot prepare the child's handles: " + systemMessage(GetLastError()));
        m_list = list;
        if (!UpdateProcThreadAttribute(m_list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &m_handle, sizeof(HANDLE),
                                       nullptr, nullptr))
            throw std::runtime_error("cannot prepare the child's handles: " + systemMessage(GetLastError()));
    }
    ~InheritOnly()
    {
        if (m_list)
            DeleteProcThreadAttributeList(m_list);
    }
    InheritOnly(const InheritOnly&) = delete;
    InheritOnly& operator=(const InheritOnly&) = delete;
    LPPROC_THREAD_ATTRIBUTE_LIST list() const { return m_list; }

private:
    HANDLE m_handle;
    std::vector<char> m_storage;
    LPPROC_THREAD_ATTRIBUTE_LIST m_list = nullptr;
};

void create(const Start& start, RunChannel& run)
{
    run.command = start.commandLine;
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof(STARTUPINFOW);
    DWORD flags = CREATE_UNICODE_ENVIRONMENT;
    if (start.console != Console::None)
        flags |= CREATE_NEW_CONSOLE;
    if (start.console == Console::Hidden) {
        startup.StartupInfo.dwFlags = STARTF_USESHOWWINDOW;
        startup.StartupInfo.wShowWindow = SW_HIDE;
    }
    HANDLE log = INVALID_HANDLE_VALUE;
    std::unique_ptr<InheritOnly> inherit;
    if (!run.logPath.isEmpty() && start.console != Console::OwnWindow) {
        log = openLog(run.logPath);
        try {
            inherit = std::make_unique<InheritOnly>(log);
        } catch (...) {
            CloseHandle(log);
            throw;
        }
        // No standard input: a hidden console could never answer it.
        startup.StartupInfo.dwFlags |= STARTF_USESTDHANDLES;
        startup.StartupInfo.hStdInput = nullptr;
        startup.StartupInfo.hStdOutput = log;
        startup.StartupInfo.hStdError = log;
        startup.lpAttributeList = inherit->list();
        startup.StartupInfo.cb = sizeof(STARTUPINFOEXW);
        flags |= EXTENDED_STARTUPINFO_PRESENT;
    }
    std::wstring commandLine = start.commandLine.toStdWString();
    std::vector<wchar_t> writable(commandLine.begin(), commandLine.end());
    writable.push_back(L'\0');
    const std::wstring application = QDir::toNativeSeparators(start.application).toStdWString();
    const std::wstring folder = QDir::toNativeSeparators(start.workingDirectory).toStdWString();
    std::wstring environment;
    if (!start.extraEnvironment.isEmpty())
        environment = environmentBlock(start.extraEnvironment);
    PROCESS_INFORMATION info{};
    const BOOL created = CreateProcessW(start.application.isEmpty() ? nullptr : application.c_str(), writable.data(),
                                        nullptr, nullptr, inherit ? TRUE : FALSE, flags,
                                        environment.empty() ? nullptr : environment.data(),
                                        start.workingDirectory.isEmpty() ? nullptr : folder.c_str(),
                                        &startup.StartupInfo, &info);
    const DWORD error = GetLastError();
    inherit.reset();
    if (log != INVALID_HANDLE_VALUE)
        CloseHandle(log);
    if (!created)
        throw std::runtime_error("cannot start " + start.commandLine.toStdString() + ": " + systemMessage(error));
    // Not waited for: the child runs on its own; only its end is watched.
    CloseHandle(info.hThread);
    run.pid = info.dwProcessId;
    auto watch = std::make_unique<WaitWatch>(info.hProcess);
    if (watch->arm())
        run.watch = std::move(watch);
}

} // namespace

void startThroughInterpreter(const QString& target, const QString& workingDirectory, RunChannel& run)
{
    // With /s the interpreter takes everything between the first and the
    // last quote as its command, unchanged, so the target's own quotes stay
    // whatever its path holds (spaces, "&", "^", parentheses). Without it the
    // outer quotes go whenever the line holds one of cmd's special
    // characters, and "C:\Program Files (x86)\tool.bat" is not found.
    const QString interpreter = commandInterpreter();
    create({QString(),
            quoted(interpreter) + QStringLiteral(" /s /c ") + quoted(quoted(QDir::toNativeSeparators(target))),
            workingDirectory, Console::Hidden},
           run);
}

void startProgram(const QString& path, const QString& workingDirectory, RunChannel& run)
{
    // The program is named as the application so that a path with spaces is
    // never searched word by word; its command line is just its own name.
    const QString native = QDir::toNativeSeparators(path);
    create({native, quoted(native), workingDirectory, isWindowProgram(path) ? Console::None : Console::OwnWindow},
           run);
}

void startTemporaryScript(const QString& scriptPath, RunChannel& run)
{
    // An outer interpreter runs the script in an inner one, so that an
    // "exit" in the script cannot skip the removal, then removes it and ends
    // with the status the inner one ended with. The script's path reaches
    // both through the environment: written into the outer command line it
    // would have to be quoted for the inner one inside the outer's quotes,
    // which leaves it unquoted for the outer. The outer expands the variable
    // only after it has split its command line (delayed expansion, /v:on),
    // so no character of the path (a temporary folder under a user name
    // with "&" or parentheses) is read as syntax.
    const QString interpreter = quoted(commandInterpreter());
    const QString command = interpreter
        + QStringLiteral(" /s /c \"\"!TARVISK_SCRIPT!\"\""
                         " & set \"TARVISK_STATUS=!errorlevel!\""
                         " & del /f /q \"!TARVISK_SCRIPT!\""
                         " & exit !TARVISK_STATUS!");
    create({QString(), interpreter + QStringLiteral(" /v:on /s /c ") + quoted(command), QString(), Console::Hidden,
            {QStringLiteral("TARVISK_SCRIPT=") + QDir::toNativeSeparators(scriptPath)}},
           run);
}

bool isRunning(qint64 pid)
{
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process)
        return false;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

QString signalName(int)
{
    return {};
}

QString exitStatusMeaning(int status)
{
    // The command interpreter's status for a name it cannot find.
    if (status == 9009)
        return QStringLiteral("a command was not found");
    // Exception codes that Windows gives a program it ended.
    switch (static_cast<unsigned int>(status)) {
    case 0xC0000005u:
        return QStringLiteral("the program was ended by Windows: it read or wrote memory it may not use");
    case 0xC00000FDu:
        return QStringLiteral("the program was ended by Windows: its stack overflowed");
    case 0xC000013Au:
        return QStringLiteral("ended by Ctrl+C or by closing its console");
    case 0xC0000135u:
        return QStringLiteral("the program could not start: a DLL it needs was not found");
    default:
        return QString();
    }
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
