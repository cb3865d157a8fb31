#pragma once

// What the tests of vireo-sync share: running the real program and reading what it printed.

#include <QByteArray>
#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtTest>

#include "collectionfixture.h"

#ifndef VIREO_SYNC_EXECUTABLE
#error "VIREO_SYNC_EXECUTABLE is set by tools/sync/CMakeLists.txt"
#endif

namespace {

const QString IndexName = QStringLiteral("vireo-indexes.idx");
const QString DeleteIndexName = QStringLiteral("vireo-indexes-for-delete.idx");
constexpr int KiB = 1024;

struct SyncRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;

    QStringList outLines() const { return QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts); }
};

// Runs the real program. The test's own event loop keeps turning meanwhile, so the test server
// in this process can answer it.
SyncRun runSync(const QStringList &arguments, const QString &program = QStringLiteral(VIREO_SYNC_EXECUTABLE),
               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    SyncRun run;
    if (!process.waitForStarted())
        return run;
    // A run that hangs is killed, and what it printed until then still goes into the report.
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 120000)) {
        process.kill();
        process.waitForFinished();
    }
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    if (process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    return run;
}

QString describe(const SyncRun &run)
{
    return QStringLiteral("exit %1\n--- stdout\n%2--- stderr\n%3")
        .arg(run.exitCode)
        .arg(QString::fromUtf8(run.out), QString::fromUtf8(run.err));
}

// Every byte a human reads, apart from the line ends, must be printable.
bool hasControlCharacters(const QByteArray &text)
{
    for (const char byte : text) {
        const auto code = static_cast<unsigned char>(byte);
        if ((code < 0x20 && code != '\n') || code == 0x7f)
            return true;
    }
    return false;
}

QList<QJsonObject> jsonEvents(const SyncRun &run, QString *problem)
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

QJsonObject eventNamed(const QList<QJsonObject> &events, const QString &name)
{
    for (const QJsonObject &event : events)
        if (event.value("event").toString() == name)
            return event;
    return {};
}

QByteArray filled(int bytes, char seed)
{
    QByteArray content(bytes, seed);
    for (int i = 0; i < bytes; i += 97)
        content[i] = static_cast<char>(seed + i % 13);
    return content;
}

// Three packages of 2 MiB in all: A of 1 MiB, B of 0.5 MiB, C of two files of 0.25 MiB.
QList<CollectionFixture::Package> threePackages()
{
    return {
        {"Package A", {{"one.obj", filled(1024 * KiB, 'a')}}},
        {"Package B", {{"body/b.obj", filled(512 * KiB, 'b')}}},
        {"Package C", {{"c1.obj", filled(256 * KiB, 'c')}, {"tex/c2.png", filled(256 * KiB, 'd')}}},
    };
}

// Files written just now are hashed on every check (their times could still change unseen);
// files written an hour ago may have their checksums remembered.
void ageFiles(const QString &folder)
{
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        file.open(QIODevice::ReadWrite);
        file.setFileTime(hourAgo, QFileDevice::FileModificationTime);
    }
}

} // namespace
