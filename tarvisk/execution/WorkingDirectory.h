#pragma once

#include "tarvisk_export.h"

#include <QString>

namespace tvk {

// Makes a folder the process's working directory for the lifetime of the
// object and then returns to the one it found, also when the scope is left
// by an exception.
class TARVISK_EXPORT WorkingDirectory {
public:
    // Throws std::runtime_error, changing nothing, when `folder` is empty
    // or cannot be entered.
    explicit WorkingDirectory(const QString& folder);
    ~WorkingDirectory();
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    QString m_previous;
};

} // namespace tvk
