#include "app/InstancePlatform.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tvk::instanceplatform {

std::optional<QString> privateFolder(QString& problem)
{
    // Qt checks $XDG_RUNTIME_DIR (owner and mode) and falls back to a
    // private folder of its own; both are checked again here, since a
    // socket there is what decides who may reach the palette.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        problem = QStringLiteral("there is no private runtime folder");
        return std::nullopt;
    }
    QDir().mkpath(folder);
    struct stat status = {};
    if (::lstat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        problem = QStringLiteral("the runtime folder %1 cannot be used").arg(folder);
        return std::nullopt;
    }
    if (status.st_uid != ::geteuid() || (status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        problem = QStringLiteral("the runtime folder %1 is not private to this user").arg(folder);
        return std::nullopt;
    }
    return folder;
}

QString userKey()
{
    return QString::number(::geteuid());
}

bool peerIsSameUser(const QLocalSocket& socket)
{
    const qintptr descriptor = socket.socketDescriptor();
    if (descriptor < 0)
        return false;
#if defined(SO_PEERCRED)
    struct ucred credentials = {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::geteuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(int(descriptor), &uid, &gid) != 0)
        return false;
    return uid == ::geteuid();
#endif
}

void allowPeerForeground(const QLocalSocket&)
{
    // X11 and Wayland have no such right to pass on: the palette asks its
    // window manager itself.
}

} // namespace tvk::instanceplatform
