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

// Which picture files the items' icon paths lead to.
enum class Icons {
    // Most items share one of the iconCount pictures, some have an empty,
    // missing or program icon path.
    Mixed,
    // Every item one of the iconCount shared 32 px pictures.
    Shared,
    // Every item a 32 px picture file of its own, as the item editor saves.
    Own32,
    // Every item a 256 px picture file of its own.
    Own256,
};

// The same items for every kind of icons; only the icon paths differ.
QList<tvk::ItemRecord> records(int count, Icons icons = Icons::Mixed);
// Side in pixels of the pictures of `icons`.
int iconSide(Icons icons);
// "mixed", "shared", "own32", "own256".
const char* iconsName(Icons icons);

// The exact bytes of a preset holding `items`, written here independently of
// the product so that a save can be compared byte for byte.
QByteArray presetBytes(const QList<tvk::ItemRecord>& items);

// Writes the shared icon images (icons/tool_NN.png, 32x32) into the preset
// folder.
void writeIcons(const QString& presetFolder);
QString iconFolder(const QString& presetFolder);

// Writes records(count, icons) as "generated_<count>.tvk" (mixed icons) or
// "generated_<count>_<icons>.tvk" into the preset folder, with the pictures
// of its own that it needs (icons/<icons>/item_NNNNNN.png, each different),
// and returns its path. The shared pictures must be there already.
QString writePreset(const QString& presetFolder, int count, Icons icons = Icons::Mixed);
QString presetPath(const QString& presetFolder, int count, Icons icons = Icons::Mixed);

} // namespace presetgen
