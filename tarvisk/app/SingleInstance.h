#pragma once

#include "tarvisk_export.h"

#include <QString>

#include <memory>

namespace tvk {

class InstanceServer;

// One palette per user and preset root. A start first asks the palette
// already running for the same root to show itself; when there is none it
// becomes that palette and listens for later starts.
class TARVISK_EXPORT SingleInstance {
public:
    // How long a start waits for a running palette before it opens one of
    // its own: short, so that a busy or frozen palette never holds it.
    static constexpr int answerTimeoutMs = 1500;

    struct Claim {
        enum class Outcome {
            // A running palette showed itself: this start ends with status 0.
            HandedOver,
            // This start is the palette for the root; `server` listens.
            Serving,
            // A palette of its own, not shared: `problem` says why (one line
            // for the error output).
            Alone,
        };
        Outcome outcome = Outcome::Alone;
        std::unique_ptr<InstanceServer> server;
        QString problem;
    };

    // The palette's identity: the preset root, absolute and cleaned (and
    // with links resolved when it exists).
    static QString identityOf(const QString& presetRoot);
    // The name the palette of `identity` listens under; empty, with
    // `problem` set, when there is no private place for it.
    static QString serverNameOf(const QString& identity, QString& problem);

    // Hands over to the running palette of `identity`, or becomes it.
    static Claim claim(const QString& identity);

private:
    enum class HandOver { Shown, NoPalette, NoAnswer };
    static HandOver handOver(const QString& serverName, const QString& identity);
    static Claim listen(const QString& serverName, const QString& identity);
};

} // namespace tvk
