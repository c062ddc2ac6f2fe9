#include "app/SingleInstance.h"

#include "app/InstancePlatform.h"
#include "app/InstanceServer.h"
#include "app/SummonMessage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

namespace tvk {

namespace {

// Long enough for a start that has just begun listening; a start that
// holds the lock longer has hung, and this one goes on alone.
constexpr int lockTimeoutMs = 3000;

// Beside the name: a lock file where the name is a path, else in the
// user's temporary folder.
QString lockPathOf(const QString& serverName)
{
#ifdef Q_OS_WIN
    return QDir::temp().filePath(serverName + QStringLiteral(".lock"));
#else
    return serverName + QStringLiteral(".lock");
#endif
}

QByteArray digest(const QString& text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
}

} // namespace

QString SingleInstance::identityOf(const QString& presetRoot)
{
    // An empty root stands for the working folder, as the preset folder
    // "Standalone" is then relative to it.
    const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(presetRoot));
    const QString canonical = QFileInfo(absolute).canonicalFilePath();
    return canonical.isEmpty() ? absolute : canonical;
}

QString SingleInstance::serverNameOf(const QString& identity, QString& problem)
{
    const std::optional<QString> folder = instanceplatform::privateFolder(problem);
    if (!folder)
        return QString();
#ifdef Q_OS_WIN
    // Windows compares paths without letter case, and pipe names are seen by
    // every user: the user's own key keeps the names of users apart.
    const QString key = identity.toLower();
    return QStringLiteral("tarvisk-%1-%2").arg(QString::fromLatin1(digest(instanceplatform::userKey())),
                                                 QString::fromLatin1(digest(key)));
#else
    return folder->isEmpty() ? QString() : QDir(*folder).filePath(QStringLiteral("tarvisk-") + digest(identity));
#endif
}

SingleInstance::Claim SingleInstance::claim(const QString& identity)
{
    Claim claim;
    const QString name = serverNameOf(identity, claim.problem);
    if (name.isEmpty())
        return claim;

    // One start at a time decides who listens: two starts that both find no
    // palette must not both take the name (nor one remove the other's).
    QLockFile lock(lockPathOf(name));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(lockTimeoutMs)) {
        claim.problem = QStringLiteral("another start of this palette is under way and does not finish");
        return claim;
    }
    switch (handOver(name, identity)) {
    case HandOver::Shown:
        claim.outcome = Claim::Outcome::HandedOver;
        return claim;
    case HandOver::NoAnswer:
        claim.problem = QStringLiteral("the palette already open for %1 does not answer").arg(identity);
        return claim;
    case HandOver::NoPalette:
        break;
    }
    return listen(name, identity);
}

SingleInstance::HandOver SingleInstance::handOver(const QString& serverName, const QString& identity)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(answerTimeoutMs)) {
        // Refused or not found: nobody listens (a palette that crashed left
        // its name behind). A time-out: somebody holds the name but does
        // not take calls.
        return socket.error() == QLocalSocket::SocketTimeoutError ? HandOver::NoAnswer : HandOver::NoPalette;
    }
    instanceplatform::allowPeerForeground(socket);
    socket.write(summonmessage::show(identity));
    if (!socket.waitForBytesWritten(answerTimeoutMs))
        return HandOver::NoAnswer;
    QByteArray answer;
    while (answer.size() < summonmessage::shownAnswer().size() && socket.waitForReadyRead(answerTimeoutMs))
        answer += socket.read(summonmessage::shownAnswer().size() - answer.size());
    return answer == summonmessage::shownAnswer() ? HandOver::Shown : HandOver::NoAnswer;
}

SingleInstance::Claim SingleInstance::listen(const QString& serverName, const QString& identity)
{
    Claim claim;
    auto server = std::make_unique<QLocalServer>();
    // Only this user may connect: on Unix the socket's mode (in a folder that
    // is private already), on Windows the pipe's access list.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // A name left by a palette that crashed is taken over.
    QLocalServer::removeServer(serverName);
    if (!server->listen(serverName)) {
        claim.problem = QStringLiteral("cannot listen as %1: %2").arg(serverName, server->errorString());
        return claim;
    }
    claim.outcome = Claim::Outcome::Serving;
    claim.server = std::make_unique<InstanceServer>(std::move(server), identity);
    return claim;
}

} // namespace tvk
