#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace tvk {

// What a drop carried: ("file", native path) per URL, or one ("code", text).
using DroppedEntry = QPair<QString, QString>;
using DroppedData = QList<DroppedEntry>;

} // namespace tvk
