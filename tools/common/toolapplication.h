#pragma once

#include <QCoreApplication>

// The application object of a command-line program: it reads names as UTF-8 whatever the locale
// says, and answers --version and the settings store with the program's name and version.
class ToolApplication : public QCoreApplication
{
public:
    ToolApplication(int &argc, char **argv, const QString &name);
};
