#include "execution/WorkingDirectory.h"

#include "common/FailureReport.h"

#include <QDir>

#include <stdexcept>

namespace tvk {

WorkingDirectory::WorkingDirectory(const QString& folder)
    : m_previous(QDir::currentPath())
{
    if (folder.isEmpty())
        throw std::runtime_error("there is no folder to enter");
    if (!QDir::setCurrent(folder))
        throw std::runtime_error("cannot enter the folder \"" + folder.toStdString() + "\"");
}

WorkingDirectory::~WorkingDirectory()
{
    // Nothing can be thrown from here; the folder may have been removed
    // while it was left.
    if (!QDir::setCurrent(m_previous))
        writeErrorOutput(QStringLiteral("tarvisk: cannot return to the folder \"%1\"\n").arg(m_previous));
}

} // namespace tvk
