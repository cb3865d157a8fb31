/*
 * Runs the real main window against a local package server and follows a package's information
 * text from the request to the table's information column and into the dialog. A test publishes
 * packages and files or prepares answers, opens the app, indexes, waits for the replies, then
 * selects rows and chooses "Info". Server, target folder and app are members shared by the
 * helpers: init() starts a fresh server, openApp() needs it running, and cleanup() takes the app
 * down before the server. The small classes ahead of the tests observe what the table cannot show,
 * such as aborted replies and files being read.
 */
#include "appharness.h"
#include "collectionfixture.h"
#include "desktopcatcher.h"
#include "gzip.h"
#include "infosummary.h"
#include "mainwindow.h"
#include "netreply.h"
#include "nettransport.h"
#include "packageadditionalinfo.h"
#include "packageserver.h"
#include "requestpolicy.h"
#include "testprofile.h"

#include <QAction>
#include <QEventLoop>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace CollectionFixture;
using Response = HttpTestServer::Response;
using TableChange = std::function<void(QTableWidget *table)>;

// Lets these types be columns of a data table, which keeps its values by meta-type.
Q_DECLARE_METATYPE(HttpTestServer::Response)
Q_DECLARE_METATYPE(TableChange)

namespace {

const QString NoInformation = QStringLiteral("There is no information...");
// Also serves as the sign of an open request: waitForInfo() takes a row as answered once its text
// differs from this one.
const QString PleaseWait = QStringLiteral("Please wait...");
const int InfoColumn = 2;
// How long answers may take to reach the table on a busy machine; shorter than the default
// transfer timeout, so that a row the configured timeout should have ended still fails.
const int AnswerWaitMs = 20000;

// The path in decoded form, as requestedPaths() and setResponse() are used with it here: "Alpha"
// gives "/package/Alpha/vireo-info.info".
QString infoPath(const QString &name)
{
    return "/package/" + name + "/vireo-info.info";
}

// A text as the dialog's rich-text view shows it.
QString rendered(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

// Keeps NUL bytes inside a literal, where a conversion from a plain pointer would stop at the
// first. N counts the closing NUL too, so "\0Title\r\n" has N = 9 and gives 8 bytes.
template<int N>
QByteArray bytes(const char (&text)[N])
{
    return QByteArray(text, N - 1);
}

// The first line becomes the summary and the whole text goes to the dialog, so "A" has the summary
// "A title". The name in both parts shows which package a text came from.
QString titledInfo(const QString &name)
{
    return name + " title\r\n<p><b>" + name + "</b> in detail</p>\r\n";
}

template<typename T>
QList<T> repeated(const T &value, int times)
{
    QList<T> list;
    for (int i = 0; i < times; ++i)
        list << value;
    return list;
}

// A named pipe that notices every reader. Whoever opens it for reading would wait for a writer
// for good; the watch opens the writing end as soon as a reader waits, counts it and closes
// again, so the reader sees an empty file and the test goes on to fail instead of hanging.
class PipeWatch
{
public:
    // The pipe is made before the thread starts, so the thread does not look for it too early. If
    // mkfifo() fails, opening the path fails as well, readers() stays 0 and isCreated() tells the
    // test that this 0 means nothing.
    explicit PipeWatch(const QString &path) : path(QFile::encodeName(path))
    {
        created = ::mkfifo(this->path.constData(), 0600) == 0;
        watcher = std::thread([this] { watch(); });
    }
    // The flag has to be set before join(), or the loop would not end. Without join() the program
    // would be terminated, as a std::thread must not be destroyed while it can still be joined.
    ~PipeWatch()
    {
        stopping = true;
        watcher.join();
    }
    bool isCreated() const { return created; }
    // Zero or not is what counts: a reader that keeps the pipe open can be counted again on the
    // next round.
    int readers() const { return readersSeen; }

private:
    void watch()
    {
        while (!stopping) {
            // Without a reader a non-blocking open for writing fails at once.
            const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ++readersSeen;
                ::close(fd);
            }
            // The pause keeps the loop from using a whole processor and bounds how long a reader
            // waits before it is noticed.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    QByteArray path;
    // Written before the thread starts and not changed afterwards, so it needs no atomic, unlike
    // the two members below, which both threads use.
    bool created = false;
    std::atomic<bool> stopping{false};
    std::atomic<int> readersSeen{0};
    std::thread watcher;
};

// Asks for the role first, because foreground() returns a default brush when no colour was set.
// The item must not be null; the tests wait for the row with waitForInfo() before they ask.
bool isLightGrey(const QTableWidgetItem *item)
{
    return item->data(Qt::ForegroundRole).isValid()
           && item->foreground().color() == QColor(Qt::lightGray);
}

} // namespace

// The outcome of every reply a transport makes, in the order they finish. A reply is added to
// the transport while it is still being made, so it is followed once the event loop runs again:
// it may have finished by then (an abort finishes it at once), but not been deleted, since its
// reader deletes it later still.
class ReplyOutcomes : public QObject
{
    Q_OBJECT

public:
    // Replies made before the filter is installed are missed, so the tests create this object
    // between openApp() and index().
    explicit ReplyOutcomes(NetTransport *transport) { transport->installEventFilter(this); }
    QList<NetReply::Error> errors() const { return finishedErrors; }

signals:
    void replyFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            // During ChildAdded the child may still be a bare QObject, so the cast to NetReply has
            // to wait for the queued call. The QPointer turns null if the child is deleted before
            // that.
            const QPointer<QObject> child = static_cast<QChildEvent *>(event)->child();
            QMetaObject::invokeMethod(
                this, [this, child] { follow(qobject_cast<NetReply *>(child)); }, Qt::QueuedConnection);
        }
        // The event is only observed; the transport still gets it.
        return QObject::eventFilter(watched, event);
    }

private:
    void follow(NetReply *reply)
    {
        // Null stands for a child that is no reply, or one that is gone by now.
        if (!reply)
            return;
        // A reply that has already finished will not send its signal again, so its result is read
        // at once.
        if (reply->isFinished())
            record(reply);
        else
            connect(reply, &NetReply::finished, this, [this, reply] { record(reply); });
    }

    void record(const NetReply *reply)
    {
        // Added before the signal goes out, so that a slot counting errors() includes the reply it
        // was called for.
        finishedErrors << reply->error();
        emit replyFinished();
    }

    QList<NetReply::Error> finishedErrors;
};

class TestPackageInfo : public QObject
{
    Q_OBJECT

    std::unique_ptr<PackageServer> server;
    std::unique_ptr<QTemporaryDir> target;
    // Null until openApp() runs; the helpers that read the table or the dialog must not be called
    // earlier.
    std::unique_ptr<AppHarness> harness;


    // Gives each package one small file and no information file. That one comes from publishInfo()
    // or a prepared answer, and a test that uses neither gets the case without information.
    void publishPackages(const QStringList &names)
    {
        QList<Package> packages;
        for (const QString &name : names)
            packages.append(Package{name, {{"model.obj", "abc"}}});
        // A failing QVERIFY in a helper leaves just the helper. The test is marked as failed, but
        // its caller carries on with the next line.
        QVERIFY(server->publishIndex(packages));
    }

    // The name need not be in the index, which lets a test publish a file that can be reached by
    // redirect alone.
    void publishInfo(const QString &name, const QByteArray &content)
    {
        QVERIFY(writeFile(server->published() + "/" + name + "/vireo-info.info", content));
    }

    void openApp() { harness = std::make_unique<AppHarness>(server->base(), target->path()); }

    // The dialog exists, hidden, from the moment the window does, so it can be examined before
    // "Info" is chosen for the first time.
    PackageAdditionalInfo *dialog() const
    {
        return harness->window()->findChild<PackageAdditionalInfo *>();
    }
    QTextBrowser *browser() const { return dialog()->findChild<QTextBrowser *>("textBrowser"); }
    // The transport found below the dialog carries the information requests, so ReplyOutcomes on
    // it counts those and not the download of the index.
    NetTransport *infoTransport() const { return dialog()->findChild<NetTransport *>(); }

    // Looks the row up by name on each call, because an index run may rebuild the table and a kept
    // item could be gone. Null if no row has the name or its cell is missing.
    QTableWidgetItem *infoItem(const QString &name) const
    {
        QTableWidget *table = harness->table();
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->item(row, 1) && table->item(row, 1)->text() == name)
                return table->item(row, InfoColumn);
        return nullptr;
    }

    // Gives false when the time runs out. A row that is not there yet counts as unanswered, and an
    // answer without information counts as answered. It cannot be used for rows whose reply is
    // dropped, since their text does not change.
    bool waitForInfo(const QStringList &names) const
    {
        return QTest::qWaitFor([&] {
            for (const QString &name : names)
                if (!infoItem(name) || infoItem(name)->text() == PleaseWait)
                    return false;
            return true;
        }, AnswerWaitMs);
    }

    // Counts since the server started, over several index runs, so a repeated request for the same
    // file adds up.
    int infoRequestCount() const
    {
        int count = 0;
        for (const QString &path : server->requestedPaths())
            count += path.endsWith(QLatin1String("/vireo-info.info")) ? 1 : 0;
        return count;
    }

    // Selects exactly the rows whose "Name" is listed; an empty list selects nothing.
    void select(const QStringList &names) const
    {
        QTableWidget *table = harness->table();
        table->clearSelection();
        // Select adds a row to those picked before, where ClearAndSelect would leave just the
        // last. The rows are taken in table order, whatever the order of the names.
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->item(row, 1) && names.contains(table->item(row, 1)->text()))
                table->selectionModel()->select(table->model()->index(row, 0),
                                                QItemSelectionModel::Select
                                                    | QItemSelectionModel::Rows);
    }

    // The package table's context-menu action "Info", as the user chooses it.
    void chooseInfo() const
    {
        // Triggering the action reaches its handler without opening a menu, which would wait for
        // input.
        const QList<QAction *> actions = harness->window()->findChildren<QAction *>();
        for (QAction *action : actions)
            if (action->text() == QLatin1String("Info"))
                action->trigger();
    }

    void pressOk() const
    {
        // A press without a release, as the button is expected to act on the press. The dialog is
        // hidden by then.
        QTest::mousePress(dialog()->findChild<QPushButton *>("pushButton"), Qt::LeftButton);
    }

    // The point of the view where the link with that text lies.
    QPoint linkPoint(const QString &linkText) const
    {
        // Searches block by block, so the text must lie within one paragraph; the first match
        // wins. The result is in viewport coordinates, which both anchorAt() and a mouse click on
        // the viewport expect.
        for (QTextBlock block = browser()->document()->firstBlock(); block.isValid();
             block = block.next()) {
            const int start = block.text().indexOf(linkText);
            if (start < 0)
                continue;
            QTextCursor cursor(block);
            // Two characters into the text, so that the point is inside the link and not at its
            // border: for "the link" it lies between "h" and "e".
            cursor.setPosition(block.position() + start + 2);
            return browser()->cursorRect(cursor).center();
        }
        return QPoint(-1, -1);
    }

    // Takes a link from the server to the open dialog. The href goes into the HTML unescaped, so
    // it must hold no quotation mark. Waiting until the dialog is exposed matters because
    // linkPoint() needs the text laid out.
    void showLinkInDialog(const QString &href)
    {
        publishPackages({"Linked"});
        const QString info = "Links\r\n<p>See <a href=\"" + href + "\">the link</a> now.</p>";
        publishInfo("Linked", info.toUtf8());
        openApp();
        QVERIFY(harness->index());
        QVERIFY(waitForInfo({"Linked"}));
        select({"Linked"});
        chooseInfo();
        QVERIFY(QTest::qWaitForWindowExposed(dialog()));
    }

private slots:
    // Runs before each data row as well, so no row inherits packages, prepared answers or
    // settings. Opening the app is left to the test, which first has to prepare the server and
    // sometimes the timeout.
    void init()
    {
        TestProfile::clearSettings();
        RequestPolicy::setTransferTimeout(std::chrono::milliseconds(30000));
        target = std::make_unique<QTemporaryDir>();
        server = std::make_unique<PackageServer>();
        QVERIFY(server->start());
    }

    void cleanup()
    {
        // The app goes first, while the server that its open requests point to still exists.
        harness.reset();
        server.reset();
        // The timeout is not tied to an object of the test, so a short one would otherwise stay in
        // force after it.
        RequestPolicy::setTransferTimeout(std::chrono::milliseconds(30000));
    }

    void summaryAndWholeText_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<bool>("available");
        QTest::addColumn<QString>("shown");

        const QString crLf = "Short title\r\n<p>The <b>whole</b> text</p>\r\n";
        QTest::newRow("CR LF first line loses only its CR")
            << crLf.toUtf8() << "Short title" << true << crLf;
        const QString lfOnly = "Short title\n<p>Second</p>\n";
        QTest::newRow("LF-only first line keeps its last character")
            << lfOnly.toUtf8() << "Short title" << true << lfOnly;
        QTest::newRow("no line break keeps the whole content")
            << QByteArray("Only line") << "Only line" << true << "Only line";
        const QString late = "\r\n\n\r\nLate title\r\nbody";
        QTest::newRow("empty lines before the first line are skipped")
            << late.toUtf8() << "Late title" << true << late;
        const QString unicode = QString::fromUtf8("Ünïcödé Flügel\r\nß");
        QTest::newRow("UTF-8 text") << unicode.toUtf8() << QString::fromUtf8("Ünïcödé Flügel")
                                    << true << unicode;
        // The literal goes through bytes() because the NUL would cut it short, and the row would
        // pass without testing anything.
        QTest::newRow("nothing after a NUL byte is used")
            << bytes("Title\r\n<b>kept</b>\0<b>lost</b>") << "Title" << true
            << "Title\r\n<b>kept</b>";
        // Everything after the first NUL is dropped, so this file counts as empty although it has
        // 8 bytes.
        QTest::newRow("NUL byte first: no information")
            << bytes("\0Title\r\n") << NoInformation << false << NoInformation;
        QTest::newRow("empty file: no information")
            << QByteArray() << NoInformation << false << NoInformation;
        // The file is not empty, but without a summary line the dialog too must say that there is
        // no information instead of showing blank lines.
        QTest::newRow("only line ends: no information")
            << QByteArray("\r\n\n\r\n") << NoInformation << false << NoInformation;
    }

    void summaryAndWholeText()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, summary);
        QFETCH(bool, available);
        QFETCH(QString, shown);

        publishPackages({"P"});
        publishInfo("P", content);
        openApp();
        QVERIFY(harness->index());
        QVERIFY(waitForInfo({"P"}));

        QCOMPARE(infoItem("P")->text(), summary);
        QCOMPARE(isLightGrey(infoItem("P")), !available);
        // An available summary must leave the colour unset, not set to another one, so that the
        // table's own text colour applies.
        if (available)
            QVERIFY(!infoItem("P")->data(Qt::ForegroundRole).isValid());

        select({"P"});
        chooseInfo();
        QVERIFY(dialog()->isVisible());
        // The expected text passes through a document of its own, so both sides have lost their
        // tags and folded their line ends in the same way.
        QCOMPARE(browser()->toPlainText(), rendered(shown));
    }

    void serverWithoutInformationFiles()
    {
        const QStringList names{"Alpha", "Beta", "Gamma"};
        publishPackages(names);
        openApp();
        QVERIFY(harness->index());
        QVERIFY(waitForInfo(names));

        for (const QString &name : names) {
            // Shows that the text results from a request, not from a row that was skipped.
            QVERIFY(server->requestedPaths().contains(infoPath(name)));
            QCOMPARE(infoItem(name)->text(), NoInformation);
            QVERIFY(isLightGrey(infoItem(name)));
        }
        for (const QString &name : names) {
            // Emptied before each opening, since all three packages show the same text and one
            // left from the row before would hide a missing update.
            browser()->clear();
            select({name});
            chooseInfo();
            QVERIFY(dialog()->isVisible());
            QCOMPARE(browser()->toPlainText(), NoInformation);
            pressOk();
        }
    }

    void failedAnswers_data()
    {
        QTest::addColumn<Response>("answer");
        QTest::addColumn<int>("timeoutMs");

        QTest::newRow("404 Not Found") << Response::status(404, "Not Found") << 30000;
        QTest::newRow("500 with an error page")
            << Response::status(500, "Internal Server Error") << 30000;
        QTest::newRow("redirect to a missing file")
            << Response::redirect("/package/missing/vireo-info.info") << 30000;
        QTest::newRow("300 without a location: its page is no information")
            << Response::status(300, "Multiple Choices") << 30000;
        QTest::newRow("connection closed without an answer")
            << Response::closeWithoutAnswer() << 30000;
        QTest::newRow("body cut short") << Response::cutOff(5) << 30000;
        // The one row with a short timeout. The others keep 30000 ms, more than waitForInfo()
        // allows, so a failure noticed merely by timeout would not pass there.
        QTest::newRow("stalled past the transfer timeout") << Response::stall() << 300;
    }

    void failedAnswers()
    {
        QFETCH(Response, answer);
        QFETCH(int, timeoutMs);

        publishPackages({"P"});
        // The published file holds a good text, but the answer prepared for its path takes its
        // place.
        publishInfo("P", titledInfo("P").toUtf8());
        server->setResponse(infoPath("P"), answer);
        RequestPolicy::setTransferTimeout(std::chrono::milliseconds(timeoutMs));
        openApp();
        QVERIFY(harness->index());
        // Taken when the index run has ended: a failed information request is shown in its row and
        // must add no message.
        const QStringList messagesAtEnd = harness->messages();
        QVERIFY(waitForInfo({"P"}));

        QCOMPARE(infoItem("P")->text(), NoInformation);
        QVERIFY(isLightGrey(infoItem("P")));
        QCOMPARE(harness->messages(), messagesAtEnd);
        select({"P"});
        chooseInfo();
        QCOMPARE(browser()->toPlainText(), NoInformation);
    }

    // The limit is on the file as it is stored: sent compressed, a file past it crosses the wire
    // in a few kilobytes.
    void bodiesPastTheLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("compressed");
        QTest::addColumn<QString>("summary");

        const qint64 limit = InfoSummary::MaximumFileBytes;
        // The limit is inclusive: a file of exactly that size still gives its summary, one byte
        // more gives none.
        QTest::newRow("exactly the limit") << limit << false << "Title";
        QTest::newRow("one byte past the limit") << limit + 1 << false << NoInformation;
        // A sparse file: as good as endless for a client that keeps the whole body.
        QTest::newRow("a gigabyte") << (qint64(1) << 30) << false << NoInformation;
        QTest::newRow("compressed, exactly the limit") << limit << true << "Title";
        QTest::newRow("compressed, one byte past the limit") << limit + 1 << true << NoInformation;
    }

    void bodiesPastTheLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, compressed);
        QFETCH(QString, summary);

        publishPackages({"P"});
        QFile info(server->published() + "/P/vireo-info.info");
        QVERIFY(info.open(QIODevice::WriteOnly));
        const QByteArray head = "Title\r\n";
        // Writes at most 4096 bytes, 7 of them the title line and up to 4089 "x". The resize()
        // below brings the file to its full size with zero bytes, so even the gigabyte is quick to
        // make.
        QVERIFY(info.write(head + QByteArray(int(qMin<qint64>(size, 4096) - head.size()), 'x')) > 0);
        QVERIFY(info.resize(size));
        info.close();
        if (compressed) {
            Response answer = Response::body(Gzip::compressed(readFile(info.fileName())));
            // Proves that fewer than 64 KiB cross the wire, so a limit on the received bytes would
            // not stand in for one on the unpacked file.
            QVERIFY(answer.content->size() > 0 && answer.content->size() < 64 * 1024);
            // Without this header the client would take the packed bytes for the text itself.
            answer.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
            server->setResponse(infoPath("P"), answer);
        }
        openApp();
        QVERIFY(harness->index());
        QVERIFY(waitForInfo({"P"}));

        QCOMPARE(infoItem("P")->text(), summary);
    }

    void manyPackagesWithSlowAnswersAllGetTheirSummary()
    {
        constexpr int packageCount = 1500;
        constexpr int answerDelayMs = 15;
        // Far longer than one answer takes, even on a busy machine, and far shorter than the
        // answers take over the six connections the transport opens to a server: requests
        // handed to it all at once would wait in its queue until their timeouts ran out.
        constexpr int transferTimeoutMs = 3000;
        // 1500 requests over 6 connections are 250 rounds of 15 ms, 3750 ms in all against a
        // timeout of 3000 ms. Changing one of the numbers must keep that order.
        static_assert(packageCount / 6 * answerDelayMs > transferTimeoutMs, "queued requests must time out");
        QStringList names;
        for (int number = 0; number < packageCount; ++number)
            names << QStringLiteral("P%1").arg(number);
        publishPackages(names);
        // Answers information files alone; the empty result leaves other paths, the index among
        // them, to the server.
        server->setHandler([](const HttpTestServer::Request &request) -> std::optional<Response> {
            if (!request.path.endsWith(QLatin1String("/vireo-info.info")))
                return std::nullopt;
            // The second part from the end: "/package/P7/vireo-info.info" gives "P7".
            const QString name = request.path.section(QLatin1Char('/'), -2, -2);
            Response answer = Response::body(titledInfo(name).toUtf8());
            answer.delayMs = answerDelayMs;
            return answer;
        });
        RequestPolicy::setTransferTimeout(std::chrono::milliseconds(transferTimeoutMs));
        openApp();
        ReplyOutcomes replies(infoTransport());
        QVERIFY(harness->index());

        // An event loop of its own: waiting in steps with pauses between them would make the
        // answers come one pause apart.
        QEventLoop loop;
        // Failed replies count too, so the loop ends soon after a failure and the comparison below
        // shows which rows lack their summary.
        connect(&replies, &ReplyOutcomes::replyFinished, &loop, [&] {
            if (replies.errors().size() == packageCount)
                loop.quit();
        });
        // Ends the wait if replies stay away; the comparison then fails instead of the test
        // hanging.
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        loop.exec();
        QStringList summaries;
        // The expected texts are built from the name column, so the result does not depend on how
        // the table orders "P10" and "P2".
        for (const QString &name : harness->column(1))
            summaries << name + " title";
        QCOMPARE(harness->column(InfoColumn), summaries);
    }

    void redirectToAFileIsFollowed()
    {
        publishPackages({"P"});
        // "Moved" is not in the index and "P" has no file of its own, so this title can reach the
        // row through the redirect alone.
        publishInfo("Moved", titledInfo("Moved").toUtf8());
        server->setResponse(infoPath("P"), Response::redirect(infoPath("Moved")));
        openApp();
        QVERIFY(harness->index());
        QVERIFY(waitForInfo({"P"}));

        QCOMPARE(infoItem("P")->text(), QStringLiteral("Moved title"));
    }

    void namesArePercentEncoded_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("rawPath");

        QTest::newRow("one space") << "My Pack" << QByteArray("/package/My%20Pack/vireo-info.info");
        // Both blanks must survive; a client that tidied the name would ask for another folder.
        QTest::newRow("two spaces in a row")
            << "A  B" << QByteArray("/package/A%20%20B/vireo-info.info");
        QTest::newRow("non-ASCII letters")
            << QString::fromUtf8("Ü Pack") << QByteArray("/package/%C3%9C%20Pack/vireo-info.info");
    }

    void namesArePercentEncoded()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, rawPath);

        publishPackages({name});
        publishInfo(name, titledInfo(name).toUtf8());
        openApp();
        QVERIFY(harness->index());
        QVERIFY(waitForInfo({name}));

        QStringList rawPaths;
        // The raw path is compared because the decoded one would look the same however the name
        // had been encoded.
        for (const HttpTestServer::Request &request : server->requests())
            rawPaths << QString::fromLatin1(request.rawPath);
        QVERIFY2(rawPaths.contains(QString::fromLatin1(rawPath)), qPrintable(rawPaths.join(", ")));
        QCOMPARE(infoItem(name)->text(), name + " title");
    }

    void repliesForChangedRowsAreDropped_data()
    {
        QTest::addColumn<TableChange>("change");
        QTest::addColumn<QStringList>("infoColumn");

        // Row 1 belongs to "B". When its reply arrives, the row no longer matches the request, so
        // the text must not be entered; the rows around it are filled as usual.
        QTest::newRow("name of a row changed")
            << TableChange([](QTableWidget *table) { table->item(1, 1)->setText("Renamed"); })
            << QStringList{"A title", PleaseWait, "C title"};
        QTest::newRow("#ID of a row changed")
            << TableChange([](QTableWidget *table) { table->item(1, 0)->setText("7"); })
            << QStringList{"A title", PleaseWait, "C title"};
        QTest::newRow("name cell taken away")
            << TableChange([](QTableWidget *table) { delete table->takeItem(1, 1); })
            << QStringList{"A title", PleaseWait, "C title"};
        QTest::newRow("#ID cell taken away")
            << TableChange([](QTableWidget *table) { delete table->takeItem(1, 0); })
            << QStringList{"A title", PleaseWait, "C title"};
        // The reply for "C" finds no row at its place and must neither create one nor fail.
        QTest::newRow("last row removed")
            << TableChange([](QTableWidget *table) { table->setRowCount(2); })
            << QStringList{"A title", "B title"};
        // The order becomes C, B, A. "B" stays in row 1 and gets its text, while the replies for
        // rows 0 and 2 meet another package there and are dropped.
        QTest::newRow("rows reordered")
            << TableChange([](QTableWidget *table) { table->sortItems(1, Qt::DescendingOrder); })
            << QStringList{PleaseWait, "B title", PleaseWait};
    }

    void repliesForChangedRowsAreDropped()
    {
        QFETCH(TableChange, change);
        QFETCH(QStringList, infoColumn);

        const QStringList names{"A", "B", "C"};
        publishPackages(names);
        for (const QString &name : names)
            publishInfo(name, titledInfo(name).toUtf8());
        openApp();
        ReplyOutcomes replies(infoTransport());
        // Context of the connection below, which refers to this function's variables.
        const QObject scope;
        // The table changes when the server has the first request and has not yet answered any.
        bool changed = false;
        connect(server.get(), &HttpTestServer::requestReceived, &scope, [&](const QString &path) {
            if (changed || !path.endsWith(QLatin1String("/vireo-info.info")))
                return;
            changed = true;
            change(harness->table());
        });
        QVERIFY(harness->index());
        // Counts replies instead of watching the texts, because a dropped reply leaves "Please
        // wait..." standing for good.
        QVERIFY(QTest::qWaitFor([&] { return replies.errors().size() == names.size(); }, AnswerWaitMs));
        QVERIFY(changed);

        QCOMPARE(harness->column(InfoColumn), infoColumn);
        // A dropped text must not be kept for the dialog either: choosing "Info" on the rows still
        // waiting has to leave the view empty. Rows without a name cell cannot be selected by name
        // and are left out.
        QStringList unfilled;
        for (int row = 0; row < harness->table()->rowCount(); ++row)
            if (harness->table()->item(row, InfoColumn)->text() == PleaseWait
                && harness->table()->item(row, 1))
                unfilled << harness->table()->item(row, 1)->text();
        select(unfilled);
        chooseInfo();
        QCOMPARE(browser()->toPlainText(), QString());
    }

    void indexWhileRequestsOutstanding()
    {
        const QStringList names{"A", "B", "C"};
        publishPackages(names);
        for (const QString &name : names) {
            publishInfo(name, titledInfo(name).toUtf8());
            server->setResponse(infoPath(name), Response::stall());
        }
        openApp();
        ReplyOutcomes replies(infoTransport());
        QVERIFY(harness->index());
        // The second run must find all three requests open, so the test waits until the server has
        // seen each of them.
        QVERIFY(QTest::qWaitFor([&] { return infoRequestCount() == names.size(); }, AnswerWaitMs));
        QCOMPARE(harness->column(InfoColumn), QStringList(repeated(PleaseWait, names.size())));

        // Removes the stalls, so that the second run gets the published files.
        server->clearResponses();
        QVERIFY(harness->index());
        // Six replies are expected: three aborted by the second run and three answered.
        QVERIFY(QTest::qWaitFor([&] { return replies.errors().size() == 2 * names.size(); }, AnswerWaitMs));

        // Replies are recorded as they finish, so the three cancelled ones must come before the
        // three good ones.
        QCOMPARE(replies.errors().mid(0, names.size()), repeated(NetReply::Error::Cancelled, names.size()));
        QCOMPARE(replies.errors().mid(names.size()), repeated(NetReply::Error::None, names.size()));
        QCOMPARE(harness->column(InfoColumn), (QStringList{"A title", "B title", "C title"}));
        for (const QString &name : names)
            QVERIFY(!isLightGrey(infoItem(name)));
        // The aborted replies of the first run must leave nothing the dialog could show instead.
        select({"B"});
        chooseInfo();
        QCOMPARE(browser()->toPlainText(), rendered(titledInfo("B")));
    }

    void abortedRequestsOfFailedRunShowNoInformation()
    {
        const QStringList names{"A", "B"};
        publishPackages(names);
        for (const QString &name : names)
            server->setResponse(infoPath(name), Response::stall());
        openApp();
        QVERIFY(harness->index());
        QVERIFY(QTest::qWaitFor([&] { return infoRequestCount() == names.size(); }, AnswerWaitMs));

        server->setResponse("/package/vireo-indexes.idx", Response::status(404, "Not Found"));
        // True here means that the run has ended, not that it succeeded: the index itself is
        // answered with 404.
        QVERIFY(harness->index());

        // The failed run left the rows in place, so the aborted replies still find them.
        QCOMPARE(harness->column(InfoColumn), QStringList(repeated(NoInformation, names.size())));
        for (const QString &name : names)
            QVERIFY(isLightGrey(infoItem(name)));
        // Still the two requests of the first run; the failed one must not ask again.
        QCOMPARE(infoRequestCount(), names.size());
    }

    void openInfoWin_data()
    {
        QTest::addColumn<QList<QStringList>>("openings");
        QTest::addColumn<QString>("shownPackage");

        QTest::newRow("one selected row") << QList<QStringList>{{"B"}} << "B";
        // "A" is chosen along with "C", but "C" stands lower in the table; the order of the names
        // in this list has no effect.
        QTest::newRow("several rows: the last in table order decides")
            << QList<QStringList>{{"C", "A"}} << "C";
        // "Late" is selected too but has no text yet, so the choice falls back to "A".
        QTest::newRow("last selected row has no reply yet: the one before decides")
            << QList<QStringList>{{"A", "Late"}} << "A";
        QTest::newRow("no selection keeps what was shown")
            << QList<QStringList>{QStringList{"B"}, QStringList{}} << "B";
        QTest::newRow("only a row without reply keeps what was shown")
            << QList<QStringList>{{"B"}, {"Late"}} << "B";
        QTest::newRow("before any reply: empty") << QList<QStringList>{{"Late"}} << QString();
        QTest::newRow("a later choice replaces the content")
            << QList<QStringList>{{"A"}, {"C"}} << "C";
    }

    void openInfoWin()
    {
        QFETCH(QList<QStringList>, openings);
        QFETCH(QString, shownPackage);

        const QStringList answered{"A", "B", "C"};
        publishPackages(answered + QStringList{"Late"});
        for (const QString &name : answered)
            publishInfo(name, titledInfo(name).toUtf8());
        // Stalled under the 30000 ms timeout of init(), so this row is still waiting while the
        // others are answered.
        server->setResponse(infoPath("Late"), Response::stall());
        openApp();
        QVERIFY(harness->index());
        QVERIFY(waitForInfo(answered));
        QCOMPARE(infoItem("Late")->text(), PleaseWait);

        for (const QStringList &selection : openings) {
            // Each opening must start from a hidden dialog, or the visible one after it would
            // prove nothing; pressOk() sees to that for the next round.
            QVERIFY(!dialog()->isVisible());
            select(selection);
            chooseInfo();
            QVERIFY(dialog()->isVisible());
            pressOk();
        }
        const QString shown =
            shownPackage.isEmpty() ? QString() : rendered(titledInfo(shownPackage));
        QCOMPARE(browser()->toPlainText(), shown);
    }

    void textsLoadNoResources_data()
    {
        QTest::addColumn<QString>("html");

        // %1 is a named pipe: anything that reads it is seen (see PipeWatch).
        QTest::newRow("image, absolute path") << "<img src=\"%1\">";
        QTest::newRow("image, file URL") << "<img src=\"file://%1\">";
        // Finds the pipe through the working folder, which the test moves to the pipe's folder.
        QTest::newRow("image, relative path") << "<img src=\"pipe\">";
        QTest::newRow("image with a size") << "<img src=\"%1\" width=\"40\" height=\"40\">";
        // Reading this device does not come to an end, so a view that loaded it would get stuck or
        // run out of memory.
        QTest::newRow("image, endless device") << "<img src=\"/dev/zero\">";
        QTest::newRow("image, device as file URL") << "<img src=\"file:///dev/zero\">";
        QTest::newRow("linked style sheet") << "<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\" />";
        QTest::newRow("linked style sheet, device")
            << "<link rel=\"stylesheet\" type=\"text/css\" href=\"/dev/zero\" />";
        QTest::newRow("imported style sheet") << "<style>@import url(\"%1\");</style>";
        QTest::newRow("imported style sheet, file URL") << "<style>@import \"file://%1\";</style>";
        QTest::newRow("page background") << "<body background=\"%1\">";
        QTest::newRow("cell background") << "<table><tr><td background=\"%1\">x</td></tr></table>";
        QTest::newRow("background in a style") << "<p style=\"background-image: url(%1)\">x</p>";
        QTest::newRow("background in a style sheet")
            << "<style>p { background-image: url('/dev/zero') }</style><p>x</p>";
    }

    void textsLoadNoResources()
    {
        QFETCH(QString, html);

        // Declared before the watch and the guard and so destroyed after them: the working folder
        // is restored first, then the thread is stopped, then the folder with the pipe is removed.
        const QTemporaryDir pipeFolder;
        const QString pipePath = pipeFolder.path() + "/pipe";
        const PipeWatch pipe(pipePath);
        QVERIFY(pipe.isCreated());
        // Relative names would be looked up from the working folder.
        const QString workingFolder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(pipeFolder.path()));
        const auto restoreWorkingFolder = qScopeGuard([&] { QDir::setCurrent(workingFolder); });
        publishPackages({"P"});
        // replace() leaves rows without "%1" as they are, where arg() would print a warning for
        // them. The sentence at the end shows later that the text after the resource was still
        // displayed.
        const QString text =
            "Resources\r\n" + QString(html).replace("%1", pipePath) + "<p>Shown as written.</p>";
        publishInfo("P", text.toUtf8());
        openApp();
        QVERIFY(harness->index());
        QVERIFY(waitForInfo({"P"}));

        select({"P"});
        chooseInfo();
        QVERIFY(QTest::qWaitForWindowExposed(dialog()));
        // Laying the text out and painting it is where images are measured and drawn.
        browser()->grab();

        QCOMPARE(pipe.readers(), 0);
        QVERIFY(browser()->toPlainText().contains("Shown as written."));
    }

    void links_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<bool>("opened");

        QTest::newRow("http") << "http://example.org/aircraft?id=7" << true;
        QTest::newRow("https") << "https://example.org/aircraft" << true;
        QTest::newRow("mailto") << "mailto:csl@example.org" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("custom scheme") << "vireo-run:install" << false;
        QTest::newRow("relative link") << "other.html" << false;
    }

    void links()
    {
        QFETCH(QString, href);
        QFETCH(bool, opened);

        showLinkInDialog(href);
        QList<QUrl> handedOn;
        // Takes the place of the desktop, so the test sees exactly which links pass the dialog's
        // check.
        dialog()->setLinkOpener([&](const QUrl &url) { handedOn << url; });
        // Catches a link that goes to the desktop past the opener, for refused schemes as well as
        // permitted ones.
        const DesktopCatcher desktop({"http", "https", "mailto", "file", "vireo-run"});
        const QString textBefore = browser()->toPlainText();
        const QPoint point = linkPoint("the link");
        // Without this check a click beside the link would make the rows for refused links pass.
        QCOMPARE(browser()->anchorAt(point), href);

        QTest::mouseClick(browser()->viewport(), Qt::LeftButton, Qt::NoModifier, point);

        QCOMPARE(handedOn, opened ? QList<QUrl>{QUrl(href)} : QList<QUrl>());
        QCOMPARE(desktop.opened(), QList<QUrl>());
        QCOMPARE(browser()->toPlainText(), textBefore);
        // A relative link or a file must not be loaded into the view in place of the package's
        // text either.
        QVERIFY(browser()->source().isEmpty());
    }

    void linksGoToTheDesktopUnlessReplaced()
    {
        const QString href = "https://example.org/aircraft";
        showLinkInDialog(href);
        // No opener is set here, so the link has to take the default way to the desktop.
        const DesktopCatcher desktop({"https"});

        const QPoint point = linkPoint("the link");
        QTest::mouseClick(browser()->viewport(), Qt::LeftButton, Qt::NoModifier, point);

        QCOMPARE(desktop.opened(), QList<QUrl>{QUrl(href)});
    }

    void dialogForm()
    {
        openApp();
        PackageAdditionalInfo *info = dialog();
        QVERIFY(info);
        QCOMPARE(info->parentWidget(), harness->window());
        QCOMPARE(info->objectName(), QStringLiteral("PackageAdditionalInfo"));
        QCOMPARE(info->windowTitle(), QStringLiteral("Vireo-Updater :: Info"));
        QCOMPARE(info->windowModality(), Qt::WindowModal);
        QCOMPARE(info->size(), QSize(582, 500));
        QCOMPARE(info->minimumSize(), QSize(580, 500));
        QCOMPARE(info->maximumSize(), QSize(10000, 10000));
        QCOMPARE(info->locale(), QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(!info->isVisible());

        auto *outer = qobject_cast<QGridLayout *>(info->layout());
        auto *inner = info->findChild<QGridLayout *>("gridLayout");
        auto *label = info->findChild<QLabel *>("label");
        auto *button = info->findChild<QPushButton *>("pushButton");
        QVERIFY(outer && inner && label && button);
        QCOMPARE(outer->objectName(), QStringLiteral("gridLayout_2"));
        // The outer layout holds the inner one as its single checked cell; the positions below are
        // those within the inner layout.
        QCOMPARE(outer->itemAtPosition(0, 0)->layout(), inner);

        // Packs the four output values into a list, so that one comparison covers cell and span
        // and a failure prints them together.
        const auto positionOf = [inner](int index) {
            int row, column, rowSpan, columnSpan;
            inner->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
            return QList<int>{row, column, rowSpan, columnSpan};
        };
        QCOMPARE(positionOf(inner->indexOf(label)), (QList<int>{0, 0, 1, 1}));
        QCOMPARE(positionOf(inner->indexOf(browser())), (QList<int>{1, 0, 1, 2}));
        QCOMPARE(positionOf(inner->indexOf(button)), (QList<int>{2, 1, 1, 1}));
        // The expanding spacer in column 0 takes up the spare width of the last row and so keeps
        // the button at the right.
        QSpacerItem *spacer = inner->itemAtPosition(2, 0)->spacerItem();
        QVERIFY(spacer);
        QCOMPARE(spacer->sizeHint(), QSize(40, 20));
        QCOMPARE(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);

        QCOMPARE(label->text(), QStringLiteral("Info about the selected Vireo Package:"));
        QCOMPARE(browser()->minimumSize(), QSize(550, 400));
        QCOMPARE(browser()->toolTip(), QStringLiteral("Info about the selected Vireo Package"));
        QCOMPARE(browser()->whatsThis(), QString());
        QCOMPARE(browser()->textInteractionFlags(),
                 Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                     | Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        // Links from the server are checked before they go anywhere (see links()).
        QVERIFY(!browser()->openLinks());
        QVERIFY(!browser()->openExternalLinks());
        QCOMPARE(button->text(), QStringLiteral("OK"));
        QCOMPARE(button->toolTip(), QStringLiteral("Click to close the window"));
        QCOMPARE(button->whatsThis(), QString());
    }

    void okClosesOnPress()
    {
        openApp();
        // Nothing has been indexed: the dialog must open without a package or a selection too.
        chooseInfo();
        QVERIFY(QTest::qWaitForWindowExposed(dialog()));

        pressOk();

        QVERIFY(!dialog()->isVisible());
    }

    void languageChangeAppliesTextsAgain()
    {
        openApp();
        // The texts are spoiled first, so that finding the proper ones afterwards proves the event
        // set them again.
        dialog()->setWindowTitle("changed");
        dialog()->findChild<QLabel *>("label")->setText("changed");
        dialog()->findChild<QPushButton *>("pushButton")->setToolTip("changed");

        QEvent languageChange(QEvent::LanguageChange);
        QCoreApplication::sendEvent(dialog(), &languageChange);

        QCOMPARE(dialog()->windowTitle(), QStringLiteral("Vireo-Updater :: Info"));
        QCOMPARE(dialog()->findChild<QLabel *>("label")->text(),
                 QStringLiteral("Info about the selected Vireo Package:"));
        QCOMPARE(dialog()->findChild<QPushButton *>("pushButton")->toolTip(),
                 QStringLiteral("Click to close the window"));
    }
};

VIREO_TEST_MAIN(TestPackageInfo)
#include "tst_packageinfo.moc"
