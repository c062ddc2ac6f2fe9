#include "execution/Dispatcher.h"

#include "ModalDialogs.h"
#include "context/PaletteContext.h"
#include "execution/RunLog.h"
#include "execution/RunnerTable.h"
#include "items/ItemFilterProxy.h"
#include "roles.h"

#include <QStandardItemModel>

#include <stdexcept>

namespace tvk {

Dispatcher::Dispatcher(PaletteContext& context, RunLog& runs, const RunnerTable& runners)
    : m_context(context)
    , m_runs(runs)
    , m_runners(runners)
{
}

void Dispatcher::itemClicked(const QModelIndex& index)
{
    // Views report rows of the filtered view; the item is the source row.
    const QModelIndex source = m_context.shownItems().mapToSource(index);
    const QStandardItem* item = m_context.items().itemFromIndex(source);
    if (!item)
        throw std::runtime_error("the clicked row holds no item");
    const QString language = item->data(roles::language_role).toString();
    const QString programType = item->data(roles::program_type_role).toString();
    const QString programPath = item->data(roles::program_path_role).toString();
    const QString programCode = item->data(roles::program_code_role).toString();

    const QString key = language + QLatin1Char('_') + programType;
    const RunnerTable::Runner* run = m_runners.find(key);
    if (!run) {
        ModalDialogs::instance().critical(m_context.dialogParent(), QStringLiteral("Error"),
                                          QStringLiteral("unknown program type: ") + key);
        return;
    }
    const RunLog::ItemScope named(m_runs, item->data(roles::name_role).toString());
    (*run)(programType == QLatin1String("file") ? programPath : programCode);
}

} // namespace tvk
