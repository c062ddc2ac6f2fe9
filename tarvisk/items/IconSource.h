#pragma once

#include "common/FileStamp.h"
#include "tarvisk_export.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace tvk {

// The size pictures are kept at: the rectangle the views draw them into, in
// device pixels.
struct DrawnSize {
    QSize logical{32, 32};
    qreal devicePixelRatio = 1;

    QSize pixels() const;
    bool operator==(const DrawnSize& other) const
    {
        return logical == other.logical && devicePixelRatio == other.devicePixelRatio;
    }
    bool operator!=(const DrawnSize& other) const { return !(*this == other); }
};

// One icon path to look up, with everything needed to do it away from the
// window: safe to hand to another thread.
struct IconRequest {
    QString iconPath;
    QString presetFolder;
    // Where a "." path is looked for next when presetFolder has no such file.
    QStringList otherFolders;
    // Of the folders above, passed back with the outcome.
    int generation = 0;
    // The "unknown-document" image (it may be missing).
    QString unknownImage;
    DrawnSize size;
    // What the path gave last time; the picture is not decoded again while
    // this file keeps this stamp.
    QString knownKey;
    QString knownFile;
    FileStamp knownStamp;
};

// Where the picture of an icon path comes from, and the picture itself when
// it is an image.
struct IconOutcome {
    QString iconPath;
    DrawnSize size;
    // The request's.
    int generation = 0;
    // The file shown: the image, the program, or the "unknown-document" image;
    // empty when there is none (a null picture).
    QString file;
    FileStamp stamp;
    // Cache key of the picture: the kind ("image:" or "program:") and the file.
    QString key;
    // The file and stamp are those of the request, and so is the key:
    // nothing was decoded.
    bool unchanged = false;
    // The picture is a program's icon, which only the user-interface thread
    // may ask the desktop for.
    bool programIcon = false;
    // True for ".exe", ".com" and ".lnk", whose icon the shell gives; false for
    // launchers and programs of other systems.
    bool shellProgram = false;
    // The decoded image at the drawn size (null: no image, or not decoded).
    QImage image;
};

namespace iconsource {

// Where a path beginning with "." lies: the preset folder followed by the rest.
// Separators of either platform in the rest are understood.
TARVISK_EXPORT QString resolveRelative(const QString& iconPath, const QString& presetFolder);

// Finds the file of an icon path and decodes its picture at the drawn size: a
// program's icon for ".exe", ".com" and ".lnk" (left to the caller); otherwise
// the image, a leading "." standing for the preset folder (or, when it has
// no such file, for the first of the other folders that has); the
// "unknown-document" image when nothing is there; a launcher's or program's
// icon (left to the caller) for a file that is no image but one of those.
// Safe on any thread.
TARVISK_EXPORT IconOutcome resolve(const IconRequest& request);

// A picture as it is drawn into the drawn size: one larger in either direction
// is scaled to exactly that size (at the screen's pixel ratio) the way the
// view's painter would scale it, so the screen shows the same pixels; a
// smaller one is kept as it is.
TARVISK_EXPORT QImage fitted(QImage image, const DrawnSize& size);

TARVISK_EXPORT QString imageKey(const QString& file);
TARVISK_EXPORT QString programKey(const QString& file);

} // namespace iconsource
} // namespace tvk
