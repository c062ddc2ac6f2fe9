#pragma once

#include "tarvisk_export.h"

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;

namespace tvk {

// The running palette's end of the channel that later starts of the same
// user and preset root use: it listens under the palette's name and emits
// `showRequested` for each well-formed "show" of its own preset root from a
// process of the same user. Anything else (another user, another root, a
// malformed, oversized or unfinished message) is dropped, and the
// connection closed.
class TARVISK_EXPORT InstanceServer : public QObject {
    Q_OBJECT
public:
    // Listens on `server`, which is already listening; `presetRoot` is the
    // palette's own, as the messages must name it.
    InstanceServer(std::unique_ptr<QLocalServer> server, const QString& presetRoot);
    ~InstanceServer() override;

    QString serverName() const;

    // After a show: the answer that lets the second start end.
    void answerShown(QLocalSocket* socket);

Q_SIGNALS:
    // The palette is to come to the front; `requester` gets the answer
    // (answerShown) once it has.
    void showRequested(QLocalSocket* requester);

private:
    void accept();
    void read(QLocalSocket* socket);
    static void drop(QLocalSocket* socket);

    std::unique_ptr<QLocalServer> m_server;
    QString m_presetRoot;
};

} // namespace tvk
