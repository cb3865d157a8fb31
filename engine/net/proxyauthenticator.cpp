#include "proxyauthenticator.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkProxy>
#include <QThread>

namespace {

struct SessionState
{
    QMutex mutex;
    RequestPolicy::ProxyCredentialsProvider provider;
    QHash<QString, RequestPolicy::ProxyLogin> known;
};

SessionState &session()
{
    static SessionState state;
    return state;
}

} // namespace

void ProxyAuthenticator::setProvider(RequestPolicy::ProxyCredentialsProvider provider)
{
    QMutexLocker lock(&session().mutex);
    session().provider = std::move(provider);
    session().known.clear();
}

QString ProxyAuthenticator::nameOf(const QNetworkProxy &proxy)
{
    return proxy.hostName() + QLatin1Char(':') + QString::number(proxy.port());
}

void ProxyAuthenticator::authenticate(const QNetworkProxy &proxy, QAuthenticator *authenticator)
{
    const QString name = nameOf(proxy);
    std::optional<RequestPolicy::ProxyLogin> credentials;
    {
        QMutexLocker lock(&session().mutex);
        const auto known = session().known.constFind(name);
        // A manager that has not tried anything yet gets what the session knows; one that
        // already tried those credentials was refused with them, so the user is asked again.
        if (known != session().known.constEnd() && authenticator->user() != known->user)
            credentials = *known;
    }
    if (!credentials)
        credentials = ask(name);
    if (!credentials)
        return;
    {
        QMutexLocker lock(&session().mutex);
        session().known.insert(name, *credentials);
    }
    authenticator->setUser(credentials->user);
    authenticator->setPassword(credentials->password);
}

std::optional<RequestPolicy::ProxyLogin> ProxyAuthenticator::ask(const QString &proxy)
{
    RequestPolicy::ProxyCredentialsProvider provider;
    {
        QMutexLocker lock(&session().mutex);
        provider = session().provider;
    }
    QCoreApplication *application = QCoreApplication::instance();
    if (!provider || !application)
        return std::nullopt;
    if (QThread::currentThread() == application->thread())
        return provider(proxy);
    // A worker's manager waits for the answer: the provider may show a dialog, which only the
    // application's thread can.
    std::optional<RequestPolicy::ProxyLogin> answer;
    QMetaObject::invokeMethod(
        application, [&] { answer = provider(proxy); }, Qt::BlockingQueuedConnection);
    return answer;
}
