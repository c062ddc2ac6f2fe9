#include "PictureFile.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace tvk::picturefile {

namespace {

QImage readBySuffix(const QString& path)
{
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    if (suffix.isEmpty())
        return {};
    QImageReader reader(path, suffix);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

QPixmap load(const QString& path)
{
    QImage image = readBySuffix(path);
    if (image.isNull())
        image = QImageReader(path).read();
    return QPixmap::fromImage(std::move(image));
}

} // namespace tvk::picturefile
