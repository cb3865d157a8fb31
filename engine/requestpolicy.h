#pragma once

#include <QNetworkRequest>
#include <QString>
#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;
class QObject;

// The one place that decides how every request of the program is made and how its answer is
// judged: redirects, the transfer timeout, and what counts as success.
namespace RequestPolicy {

// Every network access manager of the program is made here, so that proxies, TLS and
// credentials are set up alike for all of them, whatever thread they live on.
QNetworkAccessManager *makeManager(QObject *parent = nullptr);

// A GET request for `url`: follows redirects that are no less safe than the original request and
// is given up when no data arrives for the transfer timeout (see watch()).
QNetworkRequest prepare(const QUrl &url);

// Gives the reply a transfer timeout; call right after the request is sent.
void watch(QNetworkReply *reply);

// Thirty seconds unless changed, for example by tests that cannot wait that long.
std::chrono::milliseconds transferTimeout();
void setTransferTimeout(std::chrono::milliseconds timeout);

// A download succeeded only when the network layer reports no error and the final HTTP answer
// is a 2xx one: a redirect that was not followed is no file.
bool succeeded(const QNetworkReply *reply);

// True when the reply ended because someone called abort() on it, not because it stalled.
bool wasCancelled(const QNetworkReply *reply);

// True when the reply was given up because no data arrived for the transfer timeout.
bool timedOut(const QNetworkReply *reply);

// "<status code> - <reason phrase>" of the final answer; "0 - " when there was no HTTP answer.
QString statusText(const QNetworkReply *reply);

} // namespace RequestPolicy
