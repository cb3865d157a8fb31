#include "mainwindow.h"
#include "proxycredentials.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    RequestPolicy::setProxyCredentialsProvider(&ProxyCredentials::ask);
    // Declared after the application object, so it is destroyed first and stores its geometry
    // while the application still exists.
    MainWindow window;
    window.show();
    return app.exec();
}
