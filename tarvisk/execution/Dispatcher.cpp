#include "Dispatcher.h"

#include "ItemFilterProxy.h"
#include "ModalDialogs.h"
#include "RunLog.h"
#include "roles.h"
#include "tarvisk.h"

#include <QStandardItemModel>

#include <array>
#include <stdexcept>

namespace tvk {

namespace {

using Runner = bool (*)(tarvisk&, const QString&);

struct Entry {
    const char* key;
    Runner run;
};

// The same nine runners in every host mode; a runner that needs a host
// facility reports its absence itself.
const std::array<Entry, 9> runnerTable{{
    {"bat_code", [](tarvisk& w, const QString& a) { return w._call_BATCode(a); }},
    {"bat_file", [](tarvisk& w, const QString& a) { return w._call_BATFile(a); }},
    {"exe_file", [](tarvisk& w, const QString& a) { return w._call_EXEFile(a); }},
    {"python_code", [](tarvisk& w, const QString& a) { return w._call_PythonCode(a); }},
    {"python_file", [](tarvisk& w, const QString& a) { return w._call_PythonFile(a); }},
    {"MaxScript_code", [](tarvisk& w, const QString& a) { return w._call_MaxScriptCode(a); }},
    {"MaxScript_file", [](tarvisk& w, const QString& a) { return w._call_MaxScriptFile(a); }},
    {"MEL_code", [](tarvisk& w, const QString& a) { return w._call_MELCode(a); }},
    {"MEL_file", [](tarvisk& w, const QString& a) { return w._call_MELFile(a); }},
}};

Runner findRunner(const QString& key)
{
    for (const Entry& entry : runnerTable) {
        if (key == QLatin1String(entry.key))
            return entry.run;
    }
    return nullptr;
}

} // namespace

Dispatcher::Dispatcher(tarvisk& window)
    : m_window(window)
{
}

void Dispatcher::itemClicked(const QModelIndex& index)
{
    // Views report rows of the filtered view; the item is the source row.
    const QModelIndex source = m_window.itemsProxyModel->mapToSource(index);
    const QStandardItem* item = m_window.itemsModel->itemFromIndex(source);
    if (!item)
        throw std::runtime_error("the clicked row holds no item");
    const QString language = item->data(roles::language_role).toString();
    const QString programType = item->data(roles::program_type_role).toString();
    const QString programPath = item->data(roles::program_path_role).toString();
    const QString programCode = item->data(roles::program_code_role).toString();

    const QString key = language + QLatin1Char('_') + programType;
    const Runner run = findRunner(key);
    if (!run) {
        ModalDialogs::instance().critical(m_window.ui.data(), QStringLiteral("Error"),
                                          QStringLiteral("unknown program type: ") + key);
        return;
    }
    const RunLog::ItemScope named(m_window.runLog(), item->data(roles::name_role).toString());
    run(m_window, programType == QLatin1String("file") ? programPath : programCode);
}

} // namespace tvk
