#pragma once

#include "tarvisk_export.h"

#include <QFrame>
#include <QPointer>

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

    // Lies over the bottom of `anchor` (a sibling: a child of the same
    // parent) instead of taking room from it, at most half its height:
    // nothing under it moves or scrolls when a notice comes or goes, so a
    // click aimed at a row never lands on another.
    void floatOver(QWidget* anchor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void announce(int id);
    void placeOverAnchor();

    NoticeBoard& m_board;
    QPointer<QWidget> m_anchor;
};

} // namespace tvk
