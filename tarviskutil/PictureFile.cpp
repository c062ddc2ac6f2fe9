#include "PictureFile.h"

#include "RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace tvk::picturefile {

namespace {

QImage readBySuffix(QFile& file, const QString& path)
{
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    if (suffix.isEmpty())
        return {};
    QImageReader reader(&file, suffix);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// A picture named "...@2x" is drawn at half its size, as when Qt loads it by
// name; the reader sees only the opened file, so the name's scale is applied
// here.
void applyScaleOfName(QImage& image, const QString& path)
{
    if (image.isNull() || !qEnvironmentVariableIsEmpty("QT_HIGHDPI_DISABLE_2X_IMAGE_LOADING"))
        return;
    const QString base = QFileInfo(path).baseName();
    if (base.size() < 3 || base.at(base.size() - 3) != QLatin1Char('@') || base.back() != QLatin1Char('x'))
        return;
    const QChar scale = base.at(base.size() - 2);
    if (scale >= QLatin1Char('2') && scale <= QLatin1Char('9'))
        image.setDevicePixelRatio(scale.digitValue());
}

} // namespace

QImage read(const QString& path)
{
    QFile file;
    if (!regularfile::open(file, path))
        return {};
    QImage image = readBySuffix(file, path);
    if (image.isNull() && file.seek(0))
        image = QImageReader(&file).read();
    applyScaleOfName(image, path);
    return image;
}

QPixmap load(const QString& path)
{
    return QPixmap::fromImage(read(path));
}

bool present(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isFile() || info.isDir();
}

} // namespace tvk::picturefile
