/*
 * Reads a style sheet as UTF-8 text and anchors its quoted image paths to a base folder.
 */
#include "mainwindow/StyleSheet.h"

#include <QFile>

#include <stdexcept>

namespace tvk::stylesheet {

QString rewriteUrls(const QString& styleSheet, const QString& baseDir)
{
    QString base = baseDir;
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString text = styleSheet;
    // With base C:/tv, url("resource/a.png") becomes url("C:/tv/resource/a.png"); the path is
    // prefixed without a check for being absolute already.
    text.replace(QStringLiteral("url(\""), QStringLiteral("url(\"") + base + QLatin1Char('/'));
    return text;
}

QString readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("cannot read style sheet %1: %2").arg(path, file.errorString()).toStdString());
    return QString::fromUtf8(file.readAll());
}

} // namespace tvk::stylesheet
