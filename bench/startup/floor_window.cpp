// The floor of the start-up benchmark: the least a Qt 6 Widgets program does
// to put a window of the palette's size on screen. It runs until killed; the
// timer ends it once the first paint has been seen.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.resize(340, 520);
    window.show();
    return QApplication::exec();
}
