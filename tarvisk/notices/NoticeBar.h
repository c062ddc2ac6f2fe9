#pragma once

#include "tarvisk_export.h"

#include <QFrame>

namespace tvk {

class NoticeBoard;
class NoticeView;

// The notices of a board, stacked at the bottom of the window; hidden while
// there are none, so the window looks as before until something happens.
class TARVISK_EXPORT NoticeBar : public QFrame {
    Q_OBJECT
public:
    NoticeBar(NoticeBoard& board, QWidget* parent);

    // The view of a notice now shown, or null.
    NoticeView* viewOf(int id) const;

private:
    void rebuild();
    void announce(int id);

    NoticeBoard& m_board;
};

} // namespace tvk
