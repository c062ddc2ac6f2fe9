#pragma once

#include <QString>
#include <QStringList>

namespace testenv {

// Everything under `root` as a read-only layer must keep it: one line per
// file and folder (the root too), with its kind, permissions, modification
// and metadata-change times, size, and for a file a hash of its bytes.
// Equal snapshots: nothing was written, created, removed, renamed or touched.
QStringList folderSnapshot(const QString& root);

} // namespace testenv
