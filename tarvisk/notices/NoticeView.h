#pragma once

#include "notices/NoticeBoard.h"
#include "tarvisk_export.h"

#include <QFrame>

class QLabel;

namespace tvk {

// One notice as the window shows it: its text, its details, its action
// buttons and a close button. A click anywhere else on it takes it away.
class TARVISK_EXPORT NoticeView : public QFrame {
    Q_OBJECT
public:
    NoticeView(const PostedNotice& posted, NoticeBoard& board, QWidget* parent);

    int noticeId() const { return m_id; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* addLabel(const QString& objectName, const QString& text);
    void addActionButtons(const QList<NoticeAction>& actions);

    NoticeBoard& m_board;
    int m_id;
};

} // namespace tvk
