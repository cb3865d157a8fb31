/*
 * Keeps the proxy logins of the whole process behind one mutex and gets new ones from the
 * provider. credentialsFor() looks among the known logins first and turns to ask() when there is
 * none or the proxy refused it. The mutex is released before the provider runs, so other threads
 * are not held up by an open dialog.
 */
#include "proxyauthenticator.h"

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

bool same(const RequestPolicy::ProxyLogin &one, const RequestPolicy::ProxyLogin &other)
{
    return one.user == other.user && one.password == other.password;
}

} // namespace

void ProxyAuthenticator::setProvider(RequestPolicy::ProxyCredentialsProvider provider)
{
    QMutexLocker lock(&session().mutex);
    session().provider = std::move(provider);
    // Logins from the former provider go with it; the new one is asked even about proxies already
    // known.
    session().known.clear();
}

QString ProxyAuthenticator::nameOf(const QNetworkProxy &proxy)
{
    return proxy.hostName() + QLatin1Char(':') + QString::number(proxy.port());
}

std::optional<RequestPolicy::ProxyLogin> ProxyAuthenticator::credentialsFor(
    const QString &name, const std::optional<RequestPolicy::ProxyLogin> &refused)
{
    {
        QMutexLocker lock(&session().mutex);
        const auto known = session().known.constFind(name);
        // What the session knows, unless the proxy has just refused exactly that: then the
        // user is asked again.
        if (known != session().known.constEnd() && !(refused && same(*refused, *known)))
            return *known;
    }
    const std::optional<RequestPolicy::ProxyLogin> answer = ask(name);
    // A declined question is not remembered, so the next 407 asks again.
    if (answer) {
        QMutexLocker lock(&session().mutex);
        session().known.insert(name, *answer);
    }
    return answer;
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
    // Called directly, since a blocking call to one's own thread would never return.
    if (QThread::currentThread() == application->thread())
        return provider(proxy);
    // A worker's transport waits for the answer: the provider may show a dialog, which only the
    // application's thread can.
    std::optional<RequestPolicy::ProxyLogin> answer;
    // Blocking keeps the captured locals alive until the answer is in. The application's thread
    // must be running its event loop and not waiting for this one.
    QMetaObject::invokeMethod(
        application, [&] { answer = provider(proxy); }, Qt::BlockingQueuedConnection);
    return answer;
}
