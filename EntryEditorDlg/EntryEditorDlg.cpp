#include "EntryEditorDlg.h"

#include <QDialog>

#include <stdexcept>

namespace tvk {

EntryEditorDlg::EntryEditorDlg(EditorHost* tarvisk, const QStringList& languages, const QString&, const QString&,
                               const QString&, const QString&, const QString&, const QString&, const QString&,
                               QWidget*)
    : tarvisk(tarvisk)
    , languages(languages)
{
    throw std::logic_error("the item editor is not built yet");
}

EntryEditorDlg::~EntryEditorDlg()
{
    delete ui;
}

void EntryEditorDlg::exec_() { }

} // namespace tvk
