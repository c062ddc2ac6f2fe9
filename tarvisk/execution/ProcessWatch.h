#pragma once

#include "tarvisk_export.h"

#include <QObject>

namespace tvk {

// How a started child ended.
struct ProcessEnd {
    enum class Kind {
        Exited,    // code: its exit status
        Signalled, // code: the signal that ended it
        Unknown,   // the watcher went away without saying
    };
    Kind kind = Kind::Unknown;
    int code = 0;
    // Already written to the run's record by the platform's watcher.
    bool recorded = false;
};

// Reports, on the thread that created it, the end of one child started by
// the platform layer. Destroying it stops the reporting, never the child.
class TARVISK_EXPORT ProcessWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ProcessWatch() override;

Q_SIGNALS:
    void ended(tvk::ProcessEnd end);
};

} // namespace tvk

Q_DECLARE_METATYPE(tvk::ProcessEnd)
