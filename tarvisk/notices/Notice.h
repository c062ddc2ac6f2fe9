#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace tvk {

// A button of a notice; running it also takes the notice away.
struct NoticeAction {
    QString text;
    std::function<void()> run;
};

// What kind of news a notice brings; only its look depends on it.
enum class NoticeKind { Failure, Info };

// A non-modal message in the window: it never waits for an answer.
struct Notice {
    QString text;                // one line; also what assistive technology reads first
    QString details;             // further lines, e.g. the last lines of an error output
    QList<NoticeAction> actions; // e.g. "Open Log", "Reload Preset"
    int timeoutMs = 0;           // > 0: goes away by itself after this long
    QString key;                 // non-empty: a later notice with the same key replaces this one
    NoticeKind kind = NoticeKind::Failure;
};

} // namespace tvk
