#pragma once

#include <QMultiHash>
#include <QNetworkAccessManager>
#include <QString>

class QTcpSocket;
class QUrl;

// A network access manager that answers plain-HTTP GET requests of direct connections (no proxy,
// no credentials in the address) itself and hands everything else to Qt. Qt reads each answer
// head one byte per system call and moves every body to a thread of its own and back; over
// thousands of small files that costs more than the files do. Its replies read their socket on
// the manager's thread and keep connections open for the next request.
//
// Meant for the transfer lanes, which only look at the replies they get: a reply that meets a
// redirect passes on one that Qt makes, and that one also reaches finished(QNetworkReply *).
class DirectHttpManager : public QNetworkAccessManager
{
    Q_OBJECT

public:
    explicit DirectHttpManager(QObject *parent = nullptr);

    // True when a GET for `url` is answered by this manager's own replies.
    bool servesDirectly(const QUrl &url) const;

    // A connection to the server of `url`: one kept from an earlier answer when there is one
    // (`reused` tells), else a new one. The caller owns it.
    QTcpSocket *takeConnection(const QUrl &url, bool *reused);
    // Always a new connection, for a request whose kept one turned out to be closed.
    static QTcpSocket *newConnection(const QUrl &url);
    // Keeps a connection whose answer has been read to the end for the next request to its server.
    void keepConnection(QTcpSocket *socket, const QUrl &url);
    // The request as Qt's own code handles it.
    QNetworkReply *getThroughQt(const QNetworkRequest &request);

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override;

private:
    static QString serverKey(const QUrl &url);
    void forgetIdle(QTcpSocket *socket);

    QMultiHash<QString, QTcpSocket *> idle;
};
