#pragma once

#include "tarvisk_export.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace tvk {

// A ".desktop" application launcher, read far enough to start the
// application it names without the desktop's launcher tool.
class TARVISK_EXPORT DesktopEntry {
public:
    // Throws std::runtime_error when the file cannot be read.
    static DesktopEntry read(const QString& path);
    static DesktopEntry parse(const QByteArray& text, const QString& path);

    // A key of the "Desktop Entry" group, unescaped; empty when absent.
    QString value(const QString& key) const;

    // The Exec line as a program and its arguments: quoting undone, no
    // files passed, %i, %c and %k filled in. Throws std::runtime_error
    // when the entry is not an application or has no command.
    QStringList command() const;

private:
    QString m_path;
    QHash<QString, QString> m_values;
};

} // namespace tvk
