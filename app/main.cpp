#include "mainwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Declared after the application object, so it is destroyed first and stores its geometry
    // while the application still exists.
    MainWindow window;
    window.show();
    return app.exec();
}
