#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

namespace tvk {

// What the item editor asks of the window that opens it.
class EditorHost {
public:
    virtual ~EditorHost() = default;
    // The preset folder of the current host mode, without a trailing separator.
    // Icons taken from the clipboard are saved there.
    virtual QString getPresetPath() const = 0;
    // Where a leading "." of an icon path is looked for, in order: the folder
    // of the open preset first.
    virtual QStringList iconFolders() const { return {getPresetPath()}; }
    // The shipped image "<name>.png" in the resource folder, or an empty text.
    virtual QString getImgPath(const QString& name) const = 0;
    // The read-only "resource" folder of the package, which holds the editor's
    // UI file.
    virtual QString resourceFolder() const = 0;
    // The icon the window shows for a launcher or program file that holds no
    // picture (outside Windows: ".desktop" files and executables); a null
    // pixmap for any other file.
    virtual QPixmap programIcon(const QString& path) const = 0;
};

} // namespace tvk
