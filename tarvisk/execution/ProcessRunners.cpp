#include "execution/ProcessRunners.h"

#include "Paths.h"
#include "execution/FolderPart.h"
#include "execution/ProcessLauncher.h"
#include "execution/RunLog.h"
#include "execution/RunnerTable.h"
#include "execution/TemporaryScript.h"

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

// What a run is called when no item is named: runners called directly.
QString fileNameOf(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? path : name;
}

} // namespace

ProcessRunners::ProcessRunners(RunLog& runs)
    : m_runs(runs)
{
}

void ProcessRunners::addTo(RunnerTable& table)
{
    table.add(QStringLiteral("bat_file"), [this](const QString& path) { return runBatchFile(path); });
    table.add(QStringLiteral("bat_code"), [this](const QString& code) { return runBatchCode(code); });
    table.add(QStringLiteral("exe_file"), [this](const QString& path) { return runProgram(path); });
}

bool ProcessRunners::runBatchFile(const QString& path)
{
    m_runs.record(fileNameOf(path), [&](processlauncher::RunChannel& run) {
        const QString folder = folderpart::existing(path);
        processlauncher::startThroughInterpreter(absolute(path), folder, run);
    });
    return true;
}

bool ProcessRunners::runBatchCode(const QString& code)
{
    m_runs.record(QStringLiteral("batch code"), [&](processlauncher::RunChannel& run) {
        const QString script = temporaryscript::create(code);
        try {
            processlauncher::startTemporaryScript(script, run);
        } catch (...) {
            QFile::remove(script);
            throw;
        }
    });
    return true;
}

bool ProcessRunners::runProgram(const QString& path)
{
    m_runs.record(fileNameOf(path), [&](processlauncher::RunChannel& run) {
        const QString folder = folderpart::existing(path);
        // Only this exact spelling is a shortcut; ".LNK" is started directly
        // and fails there.
        if (paths::extension(path) == QLatin1String(".lnk"))
            processlauncher::startThroughInterpreter(absolute(path), folder, run);
        else
            processlauncher::startProgram(absolute(path), folder, run);
    });
    return true;
}

} // namespace tvk
