#pragma once

#include "tarvisk_export.h"

#include <QModelIndex>

namespace tvk {

class tarvisk;

// Runs a clicked item: looks up the runner of its language and program type.
class TARVISK_EXPORT Dispatcher {
public:
    explicit Dispatcher(tarvisk& window);
    void itemClicked(const QModelIndex& index);

private:
    tarvisk& m_window;
};

} // namespace tvk
