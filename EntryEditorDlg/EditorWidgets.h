#pragma once

#include "entryeditordlg_export.h"

class QAbstractButton;
class QComboBox;
class QDialog;
class QLineEdit;
class QPlainTextEdit;

namespace tvk {

// The named widgets of the item editor's dialog, looked up once after loading.
struct ENTRYEDITORDLG_EXPORT EditorWidgets {
    QLineEdit* name = nullptr;
    QLineEdit* description = nullptr;
    QAbstractButton* iconBtn = nullptr;
    QComboBox* language = nullptr;
    QAbstractButton* pathCheck = nullptr;
    QAbstractButton* codeCheck = nullptr;
    QLineEdit* path = nullptr;
    QAbstractButton* selectFileBtn = nullptr;
    QPlainTextEdit* code = nullptr;
    QAbstractButton* okBtn = nullptr;
    QAbstractButton* cancelBtn = nullptr;

    // Throws std::runtime_error naming the first widget the dialog lacks.
    static EditorWidgets find(QDialog* ui);
};

} // namespace tvk
