#include "items/IconSource.h"

#include "Paths.h"
#include "PictureFile.h"
#include "items/FileKinds.h"

#include <QPainter>

#include <cmath>

namespace tvk {

QSize DrawnSize::pixels() const
{
    return QSize(static_cast<int>(std::ceil(logical.width() * devicePixelRatio)),
                 static_cast<int>(std::ceil(logical.height() * devicePixelRatio)));
}

namespace iconsource {

QString resolveRelative(const QString& iconPath, const QString& presetFolder)
{
    QString rest = iconPath.mid(1);
    // A preset written on Windows stores ".\name.png". On Windows both
    // separators lead to the file, but one spelling must give one picture.
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return presetFolder + rest;
}

QString imageKey(const QString& file)
{
    return QStringLiteral("image:") + file;
}

QString programKey(const QString& file)
{
    return QStringLiteral("program:") + file;
}

QImage fitted(QImage image, const DrawnSize& size)
{
    if (image.isNull())
        return image;
    const QSize pixels = size.pixels();
    if (image.width() > pixels.width() || image.height() > pixels.height()) {
        QImage scaled(pixels, QImage::Format_ARGB32_Premultiplied);
        scaled.fill(Qt::transparent);
        // No smoothing: the view's painter draws a picture into its rectangle
        // without it, and the screen must show the same pixels as before.
        QPainter painter(&scaled);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRect(QPoint(0, 0), pixels), image);
        painter.end();
        scaled.setDevicePixelRatio(size.devicePixelRatio);
        return scaled;
    }
    return image;
}

IconOutcome resolve(const IconRequest& request)
{
    IconOutcome outcome;
    outcome.iconPath = request.iconPath;
    outcome.size = request.size;
    outcome.generation = request.generation;
    if (paths::isProgramExtension(paths::extension(request.iconPath))) {
        // An executable's path is never resolved against the preset folder.
        outcome.file = request.iconPath;
        outcome.stamp = FileStamp::of(outcome.file);
        outcome.key = programKey(outcome.file);
        outcome.programIcon = true;
        outcome.shellProgram = true;
        return outcome;
    }
    const bool relative = request.iconPath.startsWith(QLatin1Char('.'));
    QString path = relative ? resolveRelative(request.iconPath, request.presetFolder) : request.iconPath;
    // A FIFO, a device or a socket shows as a missing file does, and is
    // never opened; a folder is there, as a null picture.
    FileStamp stamp = FileStamp::ofPicture(path);
    for (qsizetype i = 0; relative && !stamp.exists && i < request.otherFolders.size(); ++i) {
        const QString other = resolveRelative(request.iconPath, request.otherFolders[i]);
        const FileStamp otherStamp = FileStamp::ofPicture(other);
        if (otherStamp.exists) {
            path = other;
            stamp = otherStamp;
        }
    }
    if (!stamp.exists) {
        path = request.unknownImage;
        stamp = FileStamp::ofPicture(path);
        if (!stamp.exists)
            return outcome; // no file at all: a null picture
    }
    outcome.file = path;
    outcome.stamp = stamp;
    outcome.key = imageKey(path);
    if (!request.knownKey.isEmpty() && path == request.knownFile && stamp == request.knownStamp) {
        outcome.key = request.knownKey;
        outcome.unchanged = true;
        outcome.programIcon = request.knownKey.startsWith(programKey(QString()));
        return outcome;
    }
    outcome.image = fitted(picturefile::read(path), request.size);
    // Launchers and programs outside Windows are no images; show their icon.
    if (outcome.image.isNull() && filekinds::isPlatformProgram(path)) {
        outcome.key = programKey(path);
        outcome.programIcon = true;
    }
    return outcome;
}

} // namespace iconsource
} // namespace tvk
