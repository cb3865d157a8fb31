#include "serverpool.h"
#include "testprofile.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

QStringList addresses(int count)
{
    QStringList list;
    for (int server = 0; server < count; ++server)
        list.append(QStringLiteral("http://mirror%1.test/").arg(server));
    return list;
}

QSet<int> serverSet(const QString &numbers)
{
    QSet<int> set;
    for (const QString &number : numbers.split(' ', Qt::SkipEmptyParts))
        set.insert(number.toInt());
    return set;
}

// Plays a history on the pool, steps separated by blanks:
//   c          a download is handed out (and stays in flight)
//   r<s>=B     B body bytes arrived from server s
//   e<s>=B/MS  an attempt on server s ended with B body bytes after MS milliseconds
//   f<s>       server s failed a file;  ok<s>  a file from server s was placed
//   t+MS       MS milliseconds go by
void play(ServerPool &pool, qint64 &now, const QString &history)
{
    for (const QString &step : history.split(' ', Qt::SkipEmptyParts)) {
        if (step == "c") {
            pool.choose({});
        } else if (step.startsWith('e')) {
            const QStringList parts = step.mid(1).split(QRegularExpression("[=/]"));
            pool.attemptEnded(parts.at(0).toInt(), parts.at(1).toLongLong(), parts.at(2).toLongLong());
        } else if (step.startsWith('r')) {
            const QStringList parts = step.mid(1).split('=');
            pool.received(parts.at(0).toInt(), parts.at(1).toLongLong());
        } else if (step.startsWith("t+")) {
            now += step.mid(2).toLongLong();
        } else if (step.startsWith('f')) {
            pool.failed(step.mid(1).toInt());
        } else if (step.startsWith("ok")) {
            pool.succeeded(step.mid(2).toInt());
        } else {
            qFatal("unknown step %s", qPrintable(step));
        }
    }
}

QString nextChoices(ServerPool &pool, int count, const QSet<int> &failedOn)
{
    QStringList chosen;
    for (int i = 0; i < count; ++i)
        chosen.append(QString::number(pool.choose(failedOn)));
    return chosen.join(' ');
}

} // namespace

// Which server the next attempt at a file goes to, from what the servers have done so far: the
// downloads must go where they are fast, a slower server must still be measured now and then,
// and a failing one must stop being asked without a run ever being left with none.
class ServerPoolTest : public QObject
{
    Q_OBJECT

private slots:
    void choice_data()
    {
        QTest::addColumn<int>("servers");
        QTest::addColumn<QString>("history");
        QTest::addColumn<QString>("failedOn");
        // The servers of the next downloads, each one staying in flight.
        QTest::addColumn<QString>("expected");

        QTest::newRow("nothing measured: spread by downloads in flight") << 2 << "" << "" << "0 1 0 1";
        QTest::newRow("one server") << 1 << "" << "" << "0 0 0";
        QTest::newRow("equal speeds share") << 2 << "c c e0=100000/100 e1=100000/100" << "" << "0 1 0 1";
        QTest::newRow("fewest in flight first") << 2 << "c c c c e1=1000/10" << "" << "1 0 1 0";
        QTest::newRow("80 % of the fastest still gets files") << 2 << "c c e0=100000/100 e1=80000/100" << "" << "0 1 0 1";
        QTest::newRow("76 % of the fastest still gets files") << 2 << "c c e0=100000/100 e1=76000/100" << "" << "0 1 0 1";
        QTest::newRow("70 % of the fastest only when probed") << 2 << "c c e0=100000/100 e1=70000/100" << "" << "0 0 0 0 0 0 0 1 0 0";
        QTest::newRow("one probe at a time")
            << 2 << "c c e0=100000/100 e1=1000/100" << "" << "0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0";
        QTest::newRow("nothing for 3 s from a server's downloads: slow at once")
            << 2 << "c c t+2000 r0=1000 t+1000" << "" << "0 0 0 0 0 0 0 0 0 0";
        QTest::newRow("nothing for just under 3 s") << 2 << "c c t+2999" << "" << "0 1 0 1";
        QTest::newRow("a byte ends the stall") << 2 << "c c t+2000 r0=1000 t+1000 r1=10" << "" << "0 1 0 1";
        QTest::newRow("an ended attempt ends the stall")
            << 2 << "c c c c t+2000 r0=1000 t+1000 e1=0/3000" << "" << "1 0 1 0";
        QTest::newRow("every server stalled: as if none were")
            << 2 << "c c t+5000" << "" << "0 1 0 1";
        QTest::newRow("an idle server is no stalled one")
            << 2 << "c c e1=0/10 t+60000 r0=1" << "" << "1 0 1 0";
        QTest::newRow("the slow one first when faster") << 2 << "c c e0=10000/100 e1=100000/100" << "" << "1 1 1 1";
        QTest::newRow("an unmeasured server counts as fast")
            << 3 << "c c e0=100000/100 e1=1000/100" << "" << "0 2 0 2";
        QTest::newRow("two slow servers probed in turn")
            << 3 << "c c c e0=100000/100 e1=1000/100 e2=2000/100" << "" << "0 0 0 0 0 0 1 2 0";
        QTest::newRow("a fast server that slows down yields to the other")
            << 2 << "c c e0=100000/100 e1=50000/100 e0=1000/100 e0=1000/100" << "" << "1 1 1 1";
        QTest::newRow("a download without bytes measures nothing")
            << 2 << "c c e0=100000/100 e1=100000/100 e1=0/30000" << "" << "0 1 0 1";
        QTest::newRow("the server the file failed on is passed over")
            << 2 << "c c e0=100000/100 e1=10000/100" << "0" << "1 1 1";
        QTest::newRow("every server failed the file: the fast one again")
            << 2 << "c c e0=100000/100 e1=10000/100" << "0 1" << "0 0 0";
        QTest::newRow("four failures in a row keep a server")
            << 2 << "f1 f1 f1 f1" << "" << "0 1 0 1";
        QTest::newRow("five failures in a row drop it") << 2 << "f1 f1 f1 f1 f1" << "" << "0 0 0 0";
        QTest::newRow("a placed file ends the run of failures")
            << 2 << "f1 f1 f1 f1 ok1 f1 f1 f1 f1" << "" << "0 1 0 1";
        QTest::newRow("failures of two servers interleaved count each")
            << 3 << "f1 f2 f1 f2 f1 f2 f1 f2 f1" << "" << "0 2 0 2";
        QTest::newRow("the last server left is never dropped")
            << 2 << "f0 f0 f0 f0 f0 f1 f1 f1 f1 f1 f1" << "" << "1 1 1";
        QTest::newRow("a dropped server even when the file failed on the others")
            << 3 << "f2 f2 f2 f2 f2" << "0 1" << "0 1 0";
    }

    void choice()
    {
        QFETCH(int, servers);
        QFETCH(QString, history);
        QFETCH(QString, failedOn);
        QFETCH(QString, expected);
        qint64 now = 0;
        ServerPool pool(addresses(servers), [&now] { return now; });
        play(pool, now, history);
        QCOMPARE(nextChoices(pool, expected.count(' ') + 1, serverSet(failedOn)), expected);
    }

    void serverBesides_data()
    {
        QTest::addColumn<QString>("history");
        QTest::addColumn<QString>("failedOn");
        QTest::addColumn<bool>("expected");
        QTest::newRow("failed on none") << "" << "" << true;
        QTest::newRow("failed on one of three") << "" << "0" << true;
        QTest::newRow("failed on all three") << "" << "0 1 2" << false;
        QTest::newRow("the one left is dropped") << "f2 f2 f2 f2 f2" << "0 1" << false;
        QTest::newRow("the dropped one is another") << "f2 f2 f2 f2 f2" << "0" << true;
    }

    void serverBesides()
    {
        QFETCH(QString, history);
        QFETCH(QString, failedOn);
        QFETCH(bool, expected);
        qint64 now = 0;
        ServerPool pool(addresses(3), [&now] { return now; });
        play(pool, now, history);
        QCOMPARE(pool.hasServerBesides(serverSet(failedOn)), expected);
    }

    // A download gives up a server that has stopped sending only for one that has not.
    void leaving_data()
    {
        QTest::addColumn<QString>("history");
        QTest::addColumn<QString>("failedOn");
        QTest::addColumn<bool>("expected");
        QTest::newRow("sending") << "c c t+2000 r0=1 r1=1 t+2000" << "" << false;
        QTest::newRow("stalled, the other sends") << "c c t+2000 r1=1 t+1000" << "" << true;
        QTest::newRow("stalled, so is the other") << "c c t+3000" << "" << false;
        QTest::newRow("stalled, the other idle") << "c c e1=0/10 t+3000" << "" << true;
        QTest::newRow("stalled, the file failed on the other") << "c c t+2000 r1=1 t+1000" << "1" << false;
        QTest::newRow("stalled, the other dropped") << "c c t+2000 r1=1 t+1000 f1 f1 f1 f1 f1" << "" << false;
    }

    void leaving()
    {
        QFETCH(QString, history);
        QFETCH(QString, failedOn);
        QFETCH(bool, expected);
        qint64 now = 0;
        ServerPool pool(addresses(2), [&now] { return now; });
        play(pool, now, history);
        QCOMPARE(pool.shouldLeave(0, serverSet(failedOn)), expected);
    }

    // The caller tells the user once, on the failure that drops the server.
    void dropIsToldOnce()
    {
        ServerPool pool(addresses(2));
        QVector<bool> told;
        for (int i = 0; i < ServerPool::DropAfterFailures + 2; ++i)
            told.append(pool.failed(1));
        QVector<bool> expected(ServerPool::DropAfterFailures + 2, false);
        expected[ServerPool::DropAfterFailures - 1] = true;
        QCOMPARE(told, expected);
        QVERIFY(pool.isDropped(1));
        QVERIFY(!pool.isDropped(0));
    }

    // The summary's shares: every byte that arrived, also of attempts that failed or measured
    // nothing, per server in the order given.
    void bytesPerServer()
    {
        qint64 now = 0;
        ServerPool pool(addresses(3), [&now] { return now; });
        play(pool, now, "c c c r0=1000 r2=500 r0=24 e0=1024/10 e2=500/0 e1=0/5");
        QCOMPARE(pool.bytesByServer(), (QVector<qint64>{1024, 0, 500}));
        QVERIFY(pool.speed(2) > 0);
        QCOMPARE(pool.speed(1), 0.0);
    }

    // A run given no addresses fetches every item from its own address: one server, nameless.
    void noAddresses()
    {
        ServerPool pool({});
        QCOMPARE(pool.count(), 1);
        QCOMPARE(pool.address(0), QString());
        QCOMPARE(pool.choose({}), 0);
    }
};

VIREO_TEST_MAIN(ServerPoolTest)
#include "tst_serverpool.moc"
