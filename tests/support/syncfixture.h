#pragma once

#include "collectionfixture.h"
#include "httptestserver.h"
#include "syncrun.h"

#include <QJsonObject>
#include <QList>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <memory>

// What the tests of vireo-sync share: a work folder for each test holding the folder the test
// server serves and a target inside a plugin folder, the real program run against them, and
// readers of what it printed. A test object derives from it besides QObject, starts the server
// in its initTestCase() and calls renewWork() in its init().
class SyncFixture
{
protected:
    // `program` is the vireo-sync executable the tests run.
    explicit SyncFixture(const QString &program);

    // A fresh work folder, the server serving its folder with no scripted answers and no
    // recorded requests left, and no stored settings.
    void renewWork();
    // Publishes the packages with their index and the delete index at the top of the served folder.
    void publish(const QList<CollectionFixture::Package> &packages, const QByteArray &deleteIndex = QByteArray());
    QStringList withServerAndTarget(QStringList arguments) const;
    // The environment of a user of its own: another home, settings store and cache.
    QProcessEnvironment userWithHome(const QString &name) const;
    SyncRun runSync(const QStringList &arguments,
                    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment()) const;

    static QString describe(const SyncRun &run);
    // Every byte a human reads, apart from the line ends, must be printable.
    static bool hasControlCharacters(const QByteArray &text);
    // The lines of a --json run, each one event; empty, with the line in `problem`, at the first
    // line that is none.
    static QList<QJsonObject> jsonEvents(const SyncRun &run, QString *problem);
    static QJsonObject eventNamed(const QList<QJsonObject> &events, const QString &name);

    static constexpr int KiB = 1024;
    static QByteArray filled(int bytes, char seed);
    // Three packages of 2 MiB in all: A of 1 MiB, B of 0.5 MiB, C of two files of 0.25 MiB.
    static QList<CollectionFixture::Package> threePackages();
    // Files written just now are hashed on every check (their times could still change unseen);
    // files written an hour ago may have their checksums remembered.
    static void ageFiles(const QString &folder);

    const QString program;
    HttpTestServer server;
    std::unique_ptr<QTemporaryDir> work;
    QString serverRoot;
    // Inside the plugin's folder, so that an update refreshes its data files as well.
    QString target;
};
