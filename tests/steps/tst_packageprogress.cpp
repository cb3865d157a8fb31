#include "appharness.h"
#include "collectionfixture.h"
#include "downloadretry.h"
#include "httptestserver.h"
#include "settingskeys.h"
#include "testprofile.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QHash>
#include <QRegularExpression>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace CollectionFixture;

namespace {

constexpr int KiB = 1024;
constexpr int StatusColumn = 5;

// What one row's "Status" cell showed, in order, each text once for as long as it stood.
struct StatusHistory
{
    QStringList texts;
    QColor lastColour;
};

QByteArray filled(int bytes, char seed)
{
    QByteArray content(bytes, seed);
    for (int i = 0; i < bytes; i += 89)
        content[i] = char(seed + i % 11);
    return content;
}

// The percentages of the "Updating N%" texts, in order; -1 for such a text with a bad number.
QList<int> percentages(const QStringList &texts)
{
    static const QRegularExpression updating(QStringLiteral("^Updating (\\d+)%$"));
    QList<int> shares;
    for (const QString &text : texts) {
        if (!text.startsWith(QLatin1String("Updating")))
            continue;
        const QRegularExpressionMatch match = updating.match(text);
        shares << (match.hasMatch() ? match.captured(1).toInt() : -1);
    }
    return shares;
}

} // namespace

// One update of three packages over a slow link, one file at a time, with every change of the
// rows' "Status" cells recorded as it happens; the cases then read what each row went through.
class PackageProgressTest : public QObject
{
    Q_OBJECT

    HttpTestServer server;
    QTemporaryDir serverRoot;
    QTemporaryDir workspace;
    std::unique_ptr<AppHarness> app;
    QHash<QString, StatusHistory> histories;
    // Every change of a "Status" cell during the update, in order: package, new text.
    QList<QPair<QString, QString>> changes;

    void recordStatus(const QModelIndex &topLeft, const QModelIndex &bottomRight)
    {
        const QTableWidget *table = app->table();
        for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
            const QTableWidgetItem *name = table->item(row, 1);
            const QTableWidgetItem *status = table->item(row, StatusColumn);
            if (!name || !status)
                continue;
            StatusHistory &history = histories[name->text()];
            if (history.texts.isEmpty() || history.texts.constLast() != status->text()) {
                history.texts << status->text();
                changes.append({name->text(), status->text()});
            }
            history.lastColour = status->foreground().color();
        }
    }

private slots:
    void initTestCase()
    {
        DownloadRetry::setBackoffUnit(std::chrono::milliseconds(5));
        QVERIFY(server.start());
        server.setRoot(serverRoot.path());
        const QList<Package> packages{
            {"Alpha", {{"a1.obj", filled(160 * KiB, 'a')}, {"a2.obj", filled(160 * KiB, 'b')}}},
            {"Bravo", {{"textures/b.png", filled(240 * KiB, 'c')}}},
            {"Charlie", {{"c1.obj", filled(200 * KiB, 'd')}, {"c2.obj", filled(8 * KiB, 'e')}}},
        };
        const QByteArray index = publish(serverRoot.path(), packages);
        QVERIFY(writeFile(serverRoot.filePath(SettingsKeys::IndexFileName), index));
        QVERIFY(writeFile(serverRoot.filePath(SettingsKeys::IndexForDelFileName), QByteArray()));
        server.setResponse("/Charlie/c2.obj", HttpTestServer::Response::status(404, "Not Found"));
        {
            // One file after another at 256 KB/s: each package takes a second or so, its rows
            // go through several progress ticks, and the later ones wait their turn.
            QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
            settings.setValue(SettingsKeys::DownloadsAtOnce, 1);
            settings.setValue(SettingsKeys::DownloadRateLimit, 256);
        }
        const QString target = workspace.filePath("models");
        QVERIFY(QDir().mkpath(target));
        app = std::make_unique<AppHarness>(server.baseUrl(), target);
        QVERIFY(app->index());
        app->newMessages();
        for (const QString &name : {"Alpha", "Bravo", "Charlie"})
            histories[name].texts << app->cell(name, StatusColumn);

        QAbstractItemModel *model = app->table()->model();
        const auto recording = connect(model, &QAbstractItemModel::dataChanged, this, &PackageProgressTest::recordStatus);
        // The index run after the update empties the table: what its rows show then is its own.
        const auto stopping = connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                                      [this, recording] { disconnect(recording); });
        app->selectPackages();
        QVERIFY(app->update(60000));
        disconnect(recording);
        disconnect(stopping);
        // Charlie's file that arrived waits with the one that failed: neither is updated.
        QVERIFY(app->newUpdateMessages().contains(
            "Warning: Updating process is NOT done! 2 files have NOT been updated for some reasons."));
    }

    void cleanupTestCase()
    {
        app.reset();
    }

    void rowRisesThroughUpdating_data()
    {
        QTest::addColumn<QString>("package");
        QTest::newRow("all files placed") << "Alpha";
        QTest::newRow("one file in a subfolder") << "Bravo";
        QTest::newRow("a file that fails") << "Charlie";
    }

    void rowRisesThroughUpdating()
    {
        QFETCH(QString, package);
        const QStringList texts = histories.value(package).texts;
        QVERIFY2(texts.size() >= 4, qPrintable(texts.join(" | ")));
        QCOMPARE(texts.at(0), QStringLiteral("Not installed"));
        // Every selected row waits until the first of its files starts.
        QCOMPARE(texts.at(1), QStringLiteral("Waiting"));
        const QList<int> shares = percentages(texts);
        QVERIFY2(shares.size() >= 2, qPrintable(texts.join(" | ")));
        for (int i = 0; i < shares.size(); ++i) {
            QVERIFY2(shares.at(i) >= 0 && shares.at(i) <= 100, qPrintable(texts.join(" | ")));
            if (i > 0)
                QVERIFY2(shares.at(i) > shares.at(i - 1), qPrintable(texts.join(" | ")));
        }
        // Waiting, then only progress until the end: no row goes back to waiting or ends twice.
        QCOMPARE(shares.size(), texts.size() - 3);
    }

    void rowEndsInItsState_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("all files placed") << "Alpha" << "Up-to-date" << QColor(Qt::darkGreen);
        QTest::newRow("one file in a subfolder") << "Bravo" << "Up-to-date" << QColor(Qt::darkGreen);
        QTest::newRow("a file that fails") << "Charlie" << "Failed" << QColor(Qt::red);
    }

    void rowEndsInItsState()
    {
        QFETCH(QString, package);
        QFETCH(QString, state);
        QFETCH(QColor, colour);
        const StatusHistory history = histories.value(package);
        QCOMPARE(history.texts.constLast(), state);
        QCOMPARE(history.lastColour, colour);
    }

    // With one download at a time the packages go one after another: a row starts only once
    // every byte of the one before it has arrived (its last file may still be being placed),
    // and waits until then.
    void rowsWaitTheirTurn_data()
    {
        QTest::addColumn<QString>("earlier");
        QTest::addColumn<QString>("later");
        QTest::newRow("Alpha, then Bravo") << "Alpha" << "Bravo";
        QTest::newRow("Bravo, then Charlie") << "Bravo" << "Charlie";
    }

    void rowsWaitTheirTurn()
    {
        QFETCH(QString, earlier);
        QFETCH(QString, later);
        int earlierEnd = -1;
        int laterStart = -1;
        for (int i = 0; i < changes.size(); ++i) {
            const auto &change = changes.at(i);
            if (earlierEnd < 0 && change.first == earlier
                && (change.second == "Updating 100%" || change.second == "Up-to-date"))
                earlierEnd = i;
            if (laterStart < 0 && change.first == later && change.second.startsWith("Updating"))
                laterStart = i;
        }
        QStringList seen;
        for (const auto &change : qAsConst(changes))
            seen << change.first + ": " + change.second;
        QVERIFY2(earlierEnd >= 0 && laterStart > earlierEnd, qPrintable(seen.join(" | ")));
    }

    // After the run, the index run shows the states as checked on disk again.
    void indexRunAfterwardsRefillsTheTable()
    {
        QCOMPARE(app->cell("Alpha", StatusColumn), QStringLiteral("Up-to-date"));
        QCOMPARE(app->cell("Bravo", StatusColumn), QStringLiteral("Up-to-date"));
        // Its file that arrived waits for the one that failed: the package stays as it was.
        QCOMPARE(app->cell("Charlie", StatusColumn), QStringLiteral("Not installed"));
    }
};

VIREO_TEST_MAIN(PackageProgressTest)
#include "tst_packageprogress.moc"
