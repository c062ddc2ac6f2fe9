#pragma once

#include "entryeditordlg_export.h"

#include <QPixmap>
#include <QString>

namespace tvk {

class EditorHost;

// The picture the item editor shows for an icon path.
namespace editoricons {

// Where an icon path lies: a leading "." stands for the preset folder.
ENTRYEDITORDLG_EXPORT QString resolve(const QString& iconPath, const QString& presetFolder);
// The same with the host's icon folders: the first that holds the file, else
// the first folder.
ENTRYEDITORDLG_EXPORT QString resolve(const QString& iconPath, const EditorHost& host);

// The file to show: the icon's own file, or the stock "unknown-document"
// image when nothing exists there.
ENTRYEDITORDLG_EXPORT QString shownPath(const QString& iconPath, const EditorHost& host);

// The shell icon for ".exe", ".com" and ".lnk" (the stock image when there is
// none); any other file is loaded as an image.
ENTRYEDITORDLG_EXPORT QPixmap pictureOf(const QString& path, const EditorHost& host);

} // namespace editoricons
} // namespace tvk
