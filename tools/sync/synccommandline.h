#pragma once

#include "syncoptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

// Reads vireo-sync's command line: the command ("check" or "update") and its options. Anything it
// cannot make sense of is a wrong command line, with a one-line description of the problem.
class SyncCommandLine
{
public:
    enum class Result { Run, ShowHelp, ShowVersion, Invalid };

    SyncCommandLine();

    // `arguments` starts with the program name, as QCoreApplication::arguments() does.
    Result parse(const QStringList &arguments);
    SyncOptions options() const { return parsed; }
    QString problem() const { return problemText; }

    QString helpText() const;
    static QString usageLine();

private:
    Result invalid(const QString &problem);
    Result readCommand();
    bool readServer();
    bool readKey();
    bool readUpdateOptions();
    bool refuseUpdateOptionsForCheck();
    bool readNumber(const QCommandLineOption &option, int lowest, int highest, int *value);

    QCommandLineParser parser;
    QCommandLineOption help;
    QCommandLineOption version;
    QCommandLineOption target;
    QCommandLineOption server;
    QCommandLineOption serverNumber;
    QCommandLineOption key;
    QCommandLineOption verify;
    QCommandLineOption jobs;
    QCommandLineOption limitRate;
    QCommandLineOption package;
    QCommandLineOption all;
    QCommandLineOption quiet;
    QCommandLineOption json;

    SyncOptions parsed;
    QString problemText;
};
