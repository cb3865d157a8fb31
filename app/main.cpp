#include "interfacelanguage.h"
#include "launcher.h"
#include "proxycredentials.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    InterfaceLanguage::install(app);
    RequestPolicy::setProxyCredentialsProvider(&ProxyCredentials::ask);
    // The run keeps the main window, so the window is destroyed, and stores its geometry, while
    // the application object still exists.
    return Launcher().run();
}
