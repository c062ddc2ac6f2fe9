#include "app/InstancePlatform.h"

#include <QLocalSocket>

#include <windows.h>

#include <sddl.h>

#include <memory>
#include <vector>

namespace tvk::instanceplatform {

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// The user of a process's token, as the bytes of a TOKEN_USER.
std::vector<BYTE> tokenUser(HANDLE process)
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(process, TOKEN_QUERY, &token))
        return {};
    const Handle owned(token);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    if (size == 0)
        return {};
    std::vector<BYTE> bytes(size);
    if (!::GetTokenInformation(token, TokenUser, bytes.data(), size, &size))
        return {};
    return bytes;
}

PSID sidOf(std::vector<BYTE>& user)
{
    return user.empty() ? nullptr : reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
}

HANDLE pipeOf(const QLocalSocket& socket)
{
    return reinterpret_cast<HANDLE>(socket.socketDescriptor());
}

} // namespace

std::optional<QString> privateFolder(QString&)
{
    return QString();
}

QString userKey()
{
    std::vector<BYTE> user = tokenUser(::GetCurrentProcess());
    LPWSTR text = nullptr;
    if (!sidOf(user) || !::ConvertSidToStringSidW(sidOf(user), &text))
        return QString::fromLocal8Bit(qgetenv("USERNAME"));
    const QString key = QString::fromWCharArray(text);
    ::LocalFree(text);
    return key;
}

bool peerIsSameUser(const QLocalSocket& socket)
{
    ULONG pid = 0;
    if (!::GetNamedPipeClientProcessId(pipeOf(socket), &pid))
        return false;
    const Handle peer(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!peer)
        return false;
    std::vector<BYTE> theirs = tokenUser(peer.get());
    std::vector<BYTE> ours = tokenUser(::GetCurrentProcess());
    return sidOf(theirs) && sidOf(ours) && ::EqualSid(sidOf(theirs), sidOf(ours));
}

void allowPeerForeground(const QLocalSocket& socket)
{
    // Only the process that the user is working with may bring a window to
    // the front; a second start is that process, and hands the right on.
    ULONG pid = 0;
    if (::GetNamedPipeServerProcessId(pipeOf(socket), &pid))
        ::AllowSetForegroundWindow(pid);
}

} // namespace tvk::instanceplatform
