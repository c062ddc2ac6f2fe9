#pragma once

#include "tarvisk_export.h"

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QMainWindow;

namespace tvk {

class DroppableListView;

// The named widgets of the visible window, looked up once after loading.
struct TARVISK_EXPORT WindowWidgets {
    QComboBox* presets = nullptr;
    QLineEdit* filter = nullptr;
    DroppableListView* itemList = nullptr;
    QAbstractButton* displayIconBtn = nullptr;
    QAbstractButton* displayListBtn = nullptr;

    // Throws std::runtime_error naming the first widget the window lacks.
    static WindowWidgets find(QMainWindow* ui);
};

} // namespace tvk
