/*
 * Gives each test its own served folder and target, runs the program against them and turns what
 * it printed into JSON events or a readable report. renewWork() has to come first: publish(),
 * withServerAndTarget() and userWithHome() build on the work folder and the paths it sets. A test
 * then publishes packages, adds the server and target to its arguments, passes them to runSync()
 * and hands the SyncRun to jsonEvents() or describe().
 */
#include "syncfixture.h"

#include "testprofile.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QtTest>

using namespace CollectionFixture;

SyncFixture::SyncFixture(const QString &program) : program(program)
{
}

void SyncFixture::renewWork()
{
    // Replacing the pointer destroys the previous QTemporaryDir, which removes the folders of the
    // test before.
    work = std::make_unique<QTemporaryDir>();
    QVERIFY(work->isValid());
    serverRoot = work->filePath("server");
    target = work->filePath("X-Plane/Resources/plugins/X-IvAp Resources/CSL");
    QVERIFY(QDir().mkpath(serverRoot));
    QVERIFY(QDir().mkpath(target));
    server.setRoot(serverRoot);
    server.clearResponses();
    server.clearRequests();
    TestProfile::clearSettings();
}

void SyncFixture::publish(const QList<Package> &packages, const QByteArray &deleteIndex)
{
    QVERIFY(writeIndexFiles(serverRoot, CollectionFixture::publish(serverRoot, packages), deleteIndex));
}

QStringList SyncFixture::withServerAndTarget(QStringList arguments) const
{
    return arguments << "--server" << server.baseUrl() << "--target" << target;
}

QProcessEnvironment SyncFixture::userWithHome(const QString &name) const
{
    // The home lies in the work folder: one name gives the same settings and cache throughout a
    // test, and an empty home after the next renewWork().
    const QString home = work->filePath("homes/" + name);
    QDir().mkpath(home);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home);
    environment.insert("XDG_CONFIG_HOME", home + "/.config");
    environment.insert("XDG_CACHE_HOME", home + "/.cache");
    return environment;
}

SyncRun SyncFixture::runSync(const QStringList &arguments, const QProcessEnvironment &environment) const
{
    return SyncRun::of(program, arguments, environment);
}

QString SyncFixture::describe(const SyncRun &run)
{
    return QStringLiteral("exit %1\n--- stdout\n%2--- stderr\n%3")
        .arg(run.exitCode)
        .arg(QString::fromUtf8(run.out), QString::fromUtf8(run.err));
}

bool SyncFixture::hasControlCharacters(const QByteArray &text)
{
    for (const char byte : text) {
        const auto code = static_cast<unsigned char>(byte);
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and count as below 0x20
        // without the cast. Tabs and carriage returns are reported too; only the line feed is let
        // through.
        if ((code < 0x20 && code != '\n') || code == 0x7f)
            return true;
    }
    return false;
}

QList<QJsonObject> SyncFixture::jsonEvents(const SyncRun &run, QString *problem)
{
    QList<QJsonObject> events;
    for (const QString &line : run.outLines()) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject()
            || !document.object().value("event").isString()) {
            *problem = QStringLiteral("not a JSON event: ") + line;
            return {};
        }
        events.append(document.object());
    }
    return events;
}

QJsonObject SyncFixture::eventNamed(const QList<QJsonObject> &events, const QString &name)
{
    for (const QJsonObject &event : events)
        if (event.value("event").toString() == name)
            return event;
    return {};
}

QByteArray SyncFixture::filled(int bytes, char seed)
{
    QByteArray content(bytes, seed);
    // One byte in 97 is varied: with seed 'a', offset 97 gets 97 % 13 = 6 added and becomes 'g'.
    // Size and seed alone decide the content, so a test can build the expected bytes again.
    for (int i = 0; i < bytes; i += 97)
        content[i] = static_cast<char>(seed + i % 13);
    return content;
}

QList<Package> SyncFixture::threePackages()
{
    return {
        {"Package A", {{"one.obj", filled(1024 * KiB, 'a')}}},
        {"Package B", {{"body/b.obj", filled(512 * KiB, 'b')}}},
        {"Package C", {{"c1.obj", filled(256 * KiB, 'c')}, {"tex/c2.png", filled(256 * KiB, 'd')}}},
    };
}

void SyncFixture::ageFiles(const QString &folder)
{
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // setFileTime() needs an open file, and ReadWrite opens it without emptying it.
        file.open(QIODevice::ReadWrite);
        file.setFileTime(hourAgo, QFileDevice::FileModificationTime);
    }
}
