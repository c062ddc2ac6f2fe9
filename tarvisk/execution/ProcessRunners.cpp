#include "ProcessRunners.h"

#include "FolderPart.h"
#include "Paths.h"
#include "ProcessLauncher.h"
#include "TemporaryScript.h"

#include <QFile>
#include <QFileInfo>

namespace tvk {

namespace {

// The child runs in the item's folder, so a relative item path would no
// longer name the file there.
QString absolute(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

ProcessRunners::ProcessRunners(tarvisk& window)
    : m_window(window)
{
}

bool ProcessRunners::_call_BATFile(const QString& path)
{
    const QString folder = folderpart::existing(path);
    processlauncher::startThroughInterpreter(absolute(path), folder);
    return true;
}

bool ProcessRunners::_call_BATCode(const QString& code)
{
    const QString script = temporaryscript::create(code);
    try {
        processlauncher::startTemporaryScript(script);
    } catch (...) {
        QFile::remove(script);
        throw;
    }
    return true;
}

bool ProcessRunners::_call_EXEFile(const QString& path)
{
    const QString folder = folderpart::existing(path);
    // Only this exact spelling is a shortcut; ".LNK" is started directly
    // and fails there.
    if (paths::extension(path) == QLatin1String(".lnk"))
        processlauncher::startThroughInterpreter(absolute(path), folder);
    else
        processlauncher::startProgram(absolute(path), folder);
    return true;
}

} // namespace tvk
