// The yardstick of the start-up benchmark: a bare Qt program that shows one borderless
// 600 x 450 window, as the launcher is, and nothing else.

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setWindowTitle(QStringLiteral("bare window"));
    window.setFixedSize(600, 450);
    window.show();
    return QApplication::exec();
}
