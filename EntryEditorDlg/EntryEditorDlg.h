#pragma once

#include "EditorHost.h"
#include "ItemRecord.h"
#include "entryeditordlg_export.h"

#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QStringList>

#include <optional>

class QDialog;

namespace tvk {

// Controller of the item editor dialog loaded from "EntryEditorDlg.ui".
class ENTRYEDITORDLG_EXPORT EntryEditorDlg : public QObject {
    Q_OBJECT
public:
    EntryEditorDlg(EditorHost* tarvisk, const QStringList& languages, const QString& name, const QString& description,
                   const QString& icon_path, const QString& language, const QString& program_type,
                   const QString& program_path, const QString& program_code, QWidget* parent = nullptr);
    ~EntryEditorDlg() override;

    void exec_();

    EditorHost* tarvisk;
    QStringList languages;
    std::optional<ItemRecord> result;
    QPixmap tmp_icon;
    QString icon_path;
    QDialog* ui = nullptr;
};

} // namespace tvk
