#pragma once

#include "ItemRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Large presets shaped like a studio's: names of two to four words, a
// sentence of description, pipeline paths, Python and batch snippets of a few
// lines, some non-ASCII text, icons shared by many items. The same count
// always gives the same items.
namespace presetgen {

// Number of distinct icon images the generated items refer to.
constexpr int iconCount = 40;

QList<tvk::ItemRecord> records(int count);

// The exact bytes of a preset holding `items`, written here independently of
// the product so that a save can be compared byte for byte.
QByteArray presetBytes(const QList<tvk::ItemRecord>& items);

// Writes the icon images (icons/tool_NN.png, 32x32) into the preset folder.
void writeIcons(const QString& presetFolder);
QString iconFolder(const QString& presetFolder);

// Writes records(count) as "generated_<count>.tvk" into the preset folder and
// returns its path.
QString writePreset(const QString& presetFolder, int count);
QString presetPath(const QString& presetFolder, int count);

} // namespace presetgen
