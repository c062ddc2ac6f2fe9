/*
 * Fetches a file's shell icon and the clipboard's picture as pixmaps; a null pixmap means there
 * was nothing to give. Icons depend on a flag that is set during static initialisation and is
 * false outside Windows.
 */
#include "tarviskutil.h"

#include <QApplication>
#include <QClipboard>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QMimeData>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace tvk::tarviskutil {

namespace {

bool loadShellInterfaces()
{
#ifdef Q_OS_WIN
    // The icon provider reaches the shell through these; without any of them
    // program icons cannot be fetched.
    for (const wchar_t* dll : {L"user32.dll", L"gdi32.dll", L"shell32.dll", L"kernel32.dll"}) {
        // No FreeLibrary follows, so a loaded DLL stays for the life of the process.
        if (!LoadLibraryW(dll))
            return false;
    }
    return true;
#else
    return false;
#endif
}

struct IconSize {
    int width;
    int height;
};

IconSize largeIconSize()
{
#ifdef Q_OS_WIN
    return {GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
#else
    return {32, 32};
#endif
}

} // namespace

const bool _enable_exe_icon = loadShellInterfaces();

QPixmap extractExeIcon(const QString& path)
{
    if (!_enable_exe_icon)
        return {};
    const IconSize size = largeIconSize();
    QFileIconProvider provider;
    const QFileInfo info(path);
    // An empty path or a missing file gives a null picture, without asking the provider.
    if (path.isEmpty() || !info.exists())
        return {};
    const QIcon icon(provider.icon(info));
    // The size is a request: QIcon may return a smaller pixmap.
    return icon.pixmap(size.width, size.height);
}

QPixmap captureClipboardImage()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    if (!data || !data->hasImage())
        return {};
    return QPixmap::fromImage(clipboard->image(QClipboard::Clipboard));
}

} // namespace tvk::tarviskutil
