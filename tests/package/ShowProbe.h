#pragma once

#include <QObject>

class QWidget;

// Waits for the palette window's first paint, then prints what it shows on
// the standard output, one "key<TAB>value" line each:
//   title   the window title
//   preset  the preset selector's current entry
//   item    each item's name, in list order
// and ends the event loop with exit code 0. With TVK_SHOWPROBE_GRAB set, the
// window's picture is saved to that PNG file first.
class ShowProbe : public QObject {
    Q_OBJECT
public:
    ShowProbe();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void report();

    QWidget* m_window = nullptr;
};
