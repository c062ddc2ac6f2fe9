#pragma once

#include "tarvisk_export.h"

class QAbstractButton;
class QComboBox;
class QLabel;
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
    // The filter's matching mode (checked: regular expression) and the
    // number of items it shows.
    QAbstractButton* matchModeBtn = nullptr;
    QLabel* resultCount = nullptr;

    // Throws std::runtime_error naming the first widget the window lacks.
    static WindowWidgets find(QMainWindow* ui);
};

} // namespace tvk
