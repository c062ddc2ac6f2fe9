// The floor of the start-up benchmark: the least a Qt 6 Widgets program does
// to put a window of the palette's size on screen. It runs until killed; the
// timer ends it once the first paint has been seen.
// Built a second time with TVK_FLOOR_TEXT as tvk_floor_text: the same window
// with one line of text, the least a window pays for showing any text (the
// font system starts with the first text).
#include <QApplication>
#include <QWidget>
#ifdef TVK_FLOOR_TEXT
#include <QLabel>
#include <QVBoxLayout>
#endif

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.resize(340, 520);
#ifdef TVK_FLOOR_TEXT
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Open home folder")));
#endif
    window.show();
    return QApplication::exec();
}
