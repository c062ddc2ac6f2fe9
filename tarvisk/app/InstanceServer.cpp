/*
 * Takes local connections, turns away peers of other users, and gathers one message per connection
 * in a property of its socket until it is complete. A message naming this preset root goes out as
 * showRequested with the socket still open; the receiver hands that socket to answerShown, which
 * writes the answer and disconnects. Refused connections end in drop.
 */
#include "app/InstanceServer.h"

#include "app/InstancePlatform.h"
#include "app/SummonMessage.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QVariant>

namespace tvk {

namespace {

// A client that says nothing useful within this long is let go: a half
// message must not hold a connection open for ever.
constexpr int readTimeoutMs = 3000;
const char receivedProperty[] = "tvkReceived";

} // namespace

InstanceServer::InstanceServer(std::unique_ptr<QLocalServer> server, const QString& presetRoot)
    : m_server(std::move(server))
    , m_presetRoot(presetRoot)
{
    // The unique_ptr owns the server; a parent left in place could delete it a second time.
    m_server->setParent(nullptr);
    m_server->setMaxPendingConnections(8);
    connect(m_server.get(), &QLocalServer::newConnection, this, &InstanceServer::accept);
}

InstanceServer::~InstanceServer()
{
    m_server->close();
}

QString InstanceServer::serverName() const
{
    return m_server->fullServerName();
}

void InstanceServer::accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        if (!instanceplatform::peerIsSameUser(*socket)) {
            drop(socket);
            continue;
        }
        socket->setReadBufferSize(summonmessage::maxSize + 1);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // With the socket as context the timer dies with it, so the lambda cannot touch a deleted
        // one. A socket whose request was passed on is spared, as its answer may take longer.
        QTimer::singleShot(readTimeoutMs, socket, [socket] {
            if (socket->property(receivedProperty).toBool())
                return;
            drop(socket);
        });
        // Bytes that came before readyRead was connected would otherwise wait for a signal that
        // has already passed.
        read(socket);
    }
}

void InstanceServer::read(QLocalSocket* socket)
{
    if (socket->property(receivedProperty).toBool()) {
        // One message per connection; whatever follows is not read.
        drop(socket);
        return;
    }
    QByteArray received = socket->property("tvkBuffer").toByteArray();
    // The room shrinks by what is buffered: after 10 bytes at most maxSize - 9 more are read, so
    // the total stays within maxSize + 1, enough to tell an oversized message.
    received += socket->read(summonmessage::maxSize + 1 - received.size());
    if (!summonmessage::mayGrow(received)) {
        drop(socket);
        return;
    }
    if (!summonmessage::isComplete(received)) {
        socket->setProperty("tvkBuffer", received);
        return;
    }
    socket->setProperty("tvkBuffer", QVariant());
    const std::optional<QString> root = summonmessage::presetRootOf(received);
    if (!root || *root != m_presetRoot) {
        drop(socket);
        return;
    }
    // Set before the signal, since a directly connected receiver may answer and disconnect during
    // the emit.
    socket->setProperty(receivedProperty, true);
    Q_EMIT showRequested(socket);
}

void InstanceServer::answerShown(QLocalSocket* socket)
{
    if (!socket || socket->state() != QLocalSocket::ConnectedState)
        return;
    socket->write(summonmessage::shownAnswer());
    socket->flush();
    // Waits for unsent bytes before closing; the disconnected signal then deletes the socket.
    socket->disconnectFromServer();
}

void InstanceServer::drop(QLocalSocket* socket)
{
    // A socket refused in accept has no disconnected handler yet, hence the explicit deleteLater;
    // where both ask for it, the object is still deleted once.
    socket->abort();
    socket->deleteLater();
}

} // namespace tvk
