#pragma once

#include "DroppedData.h"
#include "widgets_export.h"

#include <QListView>

class QMimeData;

namespace tvk {

class ItemListDelegate;

// The item list. Files and text dropped on it are reported through
// itemDropped instead of being inserted; a press drives the pressed look of
// its ItemListDelegate; a right press never reaches the base class, so a
// right click neither selects nor runs an item.
class WIDGETS_EXPORT DroppableListView : public QListView {
    Q_OBJECT
public:
    explicit DroppableListView(QWidget* parent);

    // Switches between rows and tiles; drops stay accepted in both.
    void setViewMode(QListView::ViewMode mode);

    // Said in the middle of the list while it shows no rows (and told to
    // assistive technology); nothing when empty.
    void setEmptyText(const QString& text);
    QString emptyText() const { return m_emptyText; }

    // ("file", native path) per URL in order, else one ("code", text), else nothing.
    static DroppedData droppedData(const QMimeData* mime);

public Q_SLOTS:
    void itemPressed(const QModelIndex& idx);

Q_SIGNALS:
    void itemDropped(const tvk::DroppedData& items);

protected:
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ItemListDelegate* listDelegate() const;
    // Paints the list now, before the event loop runs again.
    void paintNow();
    void acceptDropsOnViewAndViewport();
    void leaveDraggingState();
    static bool carriesUrlsOrText(const QMimeData* mime);

    QString m_emptyText;
};

} // namespace tvk
