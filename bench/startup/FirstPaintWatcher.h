#pragma once

#include <QObject>

// Watches the application's events for the first paint of a top-level widget.
// When that paint (and the flush that follows it in the same pass) is done, it
// writes the monotonic time and whether Python was running to the descriptor
// named by TVK_FIRSTPAINT_FD, then ends the process at once.
class FirstPaintWatcher : public QObject {
    Q_OBJECT
public:
    explicit FirstPaintWatcher(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void report();
    bool m_seen = false;
};
