/*
 * Finds the folder of a path by scanning its text from the end; of() never touches the disk, and
 * existing() adds the check that the folder is there.
 */
#include "execution/FolderPart.h"

#include <QFileInfo>

#include <stdexcept>

namespace tvk::folderpart {

namespace {

bool isSeparator(QChar c)
{
#ifdef Q_OS_WIN
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
#else
    return c == QLatin1Char('/');
#endif
}

// "C:" of "C:\x\y.bat"; nothing elsewhere than on Windows.
qsizetype driveLength(const QString& path)
{
#ifdef Q_OS_WIN
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter())
        return 2;
#else
    Q_UNUSED(path);
#endif
    return 0;
}

} // namespace

QString of(const QString& path)
{
    const qsizetype drive = driveLength(path);
    // end lands just after the last separator, head before the run of separators: "/a//b.sh" gives
    // end 4, head 2 and "/a"; "/b.sh" gives 1, 0 and "/"; "b.sh" gives 0, 0 and an empty result.
    qsizetype end = path.size();
    while (end > drive && !isSeparator(path.at(end - 1)))
        --end;
    qsizetype head = end;
    while (head > drive && isSeparator(path.at(head - 1)))
        --head;
    // A head made of separators only is the root: keep it whole.
    return path.left(head > drive ? head : end);
}

QString existing(const QString& path)
{
    const QString folder = of(path);
    if (folder.isEmpty())
        throw std::runtime_error("\"" + path.toStdString()
                                 + "\" has no folder part; a bare name is not looked up anywhere");
    // A relative folder is checked against the current working directory.
    if (!QFileInfo(folder).isDir())
        throw std::runtime_error("the folder \"" + folder.toStdString() + "\" of \"" + path.toStdString()
                                 + "\" does not exist");
    return folder;
}

} // namespace tvk::folderpart
