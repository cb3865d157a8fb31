#include "directhttpmanager.h"

#include "directhttpreply.h"
#include "requestpolicy.h"

#include <QNetworkProxy>
#include <QTcpSocket>
#include <QUrl>

namespace {
// Set on a request that this manager hands on to Qt, so that it does not come back here.
const auto ThroughQtAttribute = QNetworkRequest::Attribute(QNetworkRequest::User + 71);
// Idle connections kept per server: as many as a lane has downloads at once, and some to spare.
constexpr int IdlePerServer = 4;
} // namespace

DirectHttpManager::DirectHttpManager(QObject *parent) : QNetworkAccessManager(parent) {}

bool DirectHttpManager::servesDirectly(const QUrl &url) const
{
    if (url.scheme() != QLatin1String("http") || url.host().isEmpty() || !url.userInfo().isEmpty()
        || cache() != nullptr)
        return false;
    const QList<QNetworkProxy> proxies = RequestPolicy::proxiesFor(this, url);
    return proxies.isEmpty() || proxies.constFirst().type() == QNetworkProxy::NoProxy;
}

QNetworkReply *DirectHttpManager::createRequest(Operation operation, const QNetworkRequest &request,
                                                QIODevice *outgoingData)
{
    if (operation != GetOperation || request.attribute(ThroughQtAttribute).toBool()
        || !servesDirectly(request.url()))
        return QNetworkAccessManager::createRequest(operation, request, outgoingData);
    return new DirectHttpReply(request, *this);
}

QNetworkReply *DirectHttpManager::getThroughQt(const QNetworkRequest &request)
{
    QNetworkRequest marked(request);
    marked.setAttribute(ThroughQtAttribute, true);
    return get(marked);
}

QString DirectHttpManager::serverKey(const QUrl &url)
{
    return url.host().toLower() + QLatin1Char(':') + QString::number(url.port(80));
}

QTcpSocket *DirectHttpManager::takeConnection(const QUrl &url, bool *reused)
{
    const QString key = serverKey(url);
    while (idle.contains(key)) {
        QTcpSocket *socket = idle.take(key);
        socket->disconnect(this);
        // Anything the server sent on an idle connection (or its close) makes it useless. What
        // has arrived since the event loop last looked would be read as the next answer: it is
        // fetched first, without waiting.
        socket->waitForReadyRead(0);
        if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesAvailable() == 0) {
            *reused = true;
            return socket;
        }
        socket->deleteLater();
    }
    *reused = false;
    return newConnection(url);
}

QTcpSocket *DirectHttpManager::newConnection(const QUrl &url)
{
    auto *socket = new QTcpSocket;
    socket->setProxy(QNetworkProxy::NoProxy);
    // Each request goes out in one write; waiting to fill a segment would only delay it.
    connect(socket, &QAbstractSocket::connected, socket,
            [socket] { socket->setSocketOption(QAbstractSocket::LowDelayOption, 1); });
    socket->connectToHost(url.host(), quint16(url.port(80)));
    return socket;
}

void DirectHttpManager::keepConnection(QTcpSocket *socket, const QUrl &url)
{
    const QString key = serverKey(url);
    if (idle.count(key) >= IdlePerServer) {
        socket->deleteLater();
        return;
    }
    socket->disconnect();
    socket->setParent(this);
    connect(socket, &QIODevice::readyRead, this, [this, socket] { forgetIdle(socket); });
    connect(socket, &QAbstractSocket::disconnected, this, [this, socket] { forgetIdle(socket); });
    idle.insert(key, socket);
}

void DirectHttpManager::forgetIdle(QTcpSocket *socket)
{
    for (auto it = idle.begin(); it != idle.end(); ++it) {
        if (it.value() == socket) {
            idle.erase(it);
            break;
        }
    }
    socket->disconnect(this);
    socket->deleteLater();
}
