#pragma once

#include "EditorHost.h"
#include "EditorWidgets.h"
#include "ItemRecord.h"
#include "entryeditordlg_export.h"

#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QStringList>

#include <optional>

class QDialog;

namespace tvk {

// Controller of the item editor dialog loaded from "EntryEditorDlg.ui": fills
// it with one item's fields and, after OK, holds the entered record in
// `result`.
class ENTRYEDITORDLG_EXPORT EntryEditorDlg : public QObject {
    Q_OBJECT
public:
    // The fields come in the editor's order: the description second.
    EntryEditorDlg(EditorHost* tarvisk, const QStringList& languages, const QString& name, const QString& description,
                   const QString& icon_path, const QString& language, const QString& program_type,
                   const QString& program_path, const QString& program_code, QWidget* parent = nullptr);
    ~EntryEditorDlg() override;

    // Runs the dialog modally; read `result` afterwards.
    void exec_();

    void init(const QString& name, const QString& description, const QString& icon_path, const QString& language,
              const QString& program_type, const QString& program_path, const QString& program_code);

    // Handlers of the dialog's widgets.
    void selectIcon();
    void selectFile();
    void languageChanged(int index);
    void okBtnClicked();
    void cancelBtnClicked();
    void programTypeChanged(bool checked);
    void iconContextMenu(const QPoint& pos);
    void setIconFromClipboard();

    // The widgets of `ui` by name.
    const EditorWidgets& widgets() const { return m_widgets; }

    EditorHost* tarvisk;
    QStringList languages;
    std::optional<ItemRecord> result;
    QPixmap tmp_icon;
    QString icon_path;
    QPointer<QDialog> ui;

private:
    void loadUi(QWidget* parent);
    void connectWidgets();
    void showIcon(const QString& iconPath);
    QString programType() const;
    QStringList validationMessages() const;
    void saveClipboardIcon(const QString& presetFolder);

    EditorWidgets m_widgets;
};

} // namespace tvk
