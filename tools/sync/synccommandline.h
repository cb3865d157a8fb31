#pragma once

#include "syncoptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <initializer_list>

// Reads vireo-sync's command line: the command ("check", "update" or "remove") and its options. Anything it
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
    bool readMirrors();
    // The base address an http:// or https:// option value names, ending in "/"; empty (with the
    // problem told) for any other text.
    QString baseAddress(const QCommandLineOption &option, const QString &value);
    bool readKey();
    bool readUpdateOptions();
    bool readRemoveOptions();
    bool refuseOptions(std::initializer_list<const QCommandLineOption *> options, const QString &owner,
                       const QString &command);
    bool readNumber(const QCommandLineOption &option, int lowest, int highest, int *value);

    QCommandLineParser parser;
    QCommandLineOption help;
    QCommandLineOption version;
    QCommandLineOption target;
    QCommandLineOption server;
    QCommandLineOption mirror;
    QCommandLineOption serverNumber;
    QCommandLineOption key;
    QCommandLineOption verify;
    QCommandLineOption jobs;
    QCommandLineOption limitRate;
    QCommandLineOption package;
    QCommandLineOption all;
    QCommandLineOption yes;
    QCommandLineOption quiet;
    QCommandLineOption json;

    SyncOptions parsed;
    QString problemText;
};
