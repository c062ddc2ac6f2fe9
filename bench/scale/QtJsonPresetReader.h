#pragma once

#include "ItemRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The preset reading rules on Qt's own JSON classes (a document tree first,
// then the records), kept beside the product's streaming reader so that the
// two can be compared on the same files. Throws std::runtime_error.
QList<tvk::ItemRecord> readWithQtJson(const QByteArray& data);
