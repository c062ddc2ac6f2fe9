#pragma once

#include "notices/Notice.h"
#include "tarvisk_export.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <optional>

class QTimer;

namespace tvk {

struct PostedNotice {
    int id = 0;
    Notice notice;
};

// The notices a window shows now, oldest first. Views watch `changed`; the
// board alone decides when a notice goes, so tests can look at it directly.
class TARVISK_EXPORT NoticeBoard : public QObject {
    Q_OBJECT
public:
    // A flood of failures must not push the list out of the window.
    static constexpr int MAX_SHOWN = 3;

    explicit NoticeBoard(QObject* parent = nullptr);
    ~NoticeBoard() override;

    int post(Notice notice);
    bool dismiss(int id);
    void dismissKey(const QString& key);
    void dismissAll();
    // Runs the action, then takes the notice away; false if either is unknown.
    bool trigger(int id, int actionIndex);

    QList<PostedNotice> current() const { return m_notices; }
    std::optional<PostedNotice> find(int id) const;

Q_SIGNALS:
    void changed();
    // A new notice is up (after `changed`): views announce it.
    void posted(int id);

private:
    int indexOf(int id) const;
    void removeAt(int index);
    void startTimer(int id, int timeoutMs);

    QList<PostedNotice> m_notices;
    QHash<int, QTimer*> m_timers;
    int m_nextId = 1;
};

} // namespace tvk
