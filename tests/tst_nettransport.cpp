/*
 * Starts a local HTTP server, fetches one path from it through the transport and checks that the
 * reply ends without an error, with status 200 and the whole body.
 */
#include "httptestserver.h"
#include "netreply.h"
#include "nettransport.h"
#include "requestpolicy.h"
#include "testprofile.h"

#include <QtTest>

class TstNetTransport : public QObject
{
    Q_OBJECT

private slots:
    void plainAnswer()
    {
        HttpTestServer server;
        QVERIFY(server.start());
        server.setResponse("/f", HttpTestServer::Response::body("hello"));
        NetTransport transport;
        NetReply *reply = transport.get({QUrl(server.baseUrl() + "f")});
        QByteArray body;
        // Pieces of the body are gathered as they arrive, while the wait below runs the event
        // loop.
        connect(reply, &NetReply::readyRead, [&] { body += reply->readAll(); });
        QSignalSpy finished(reply, &NetReply::finished);
        QVERIFY(finished.wait(5000));
        QCOMPARE(int(reply->error()), 0);
        QCOMPARE(reply->status(), 200);
        QCOMPARE(body, QByteArray("hello"));
    }
};

VIREO_TEST_MAIN(TstNetTransport)
#include "tst_nettransport.moc"
