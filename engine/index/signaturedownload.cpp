#include "signaturedownload.h"

#include "netreply.h"
#include "nettransport.h"
#include "requestpolicy.h"

SignatureDownload::SignatureDownload(QObject *parent) : QObject(parent), transport(new NetTransport(1, this))
{
}

SignatureDownload::~SignatureDownload()
{
    discard();
}

void SignatureDownload::start(const QUrl &url)
{
    discard();
    NetRequest request;
    request.url = url;
    request.bodyLimit = SizeLimit;
    reply = transport->get(request);
    connect(reply, &NetReply::readyRead, this, [this] { body += reply->readAll(); });
    connect(reply, &NetReply::finished, this, &SignatureDownload::complete);
}

void SignatureDownload::complete()
{
    NetReply *finished = reply;
    disconnect(finished, nullptr, this, nullptr);
    finished->deleteLater();
    body += finished->readAll();
    if (RequestPolicy::succeeded(finished)) {
        emit received(body);
        return;
    }
    // An answer that came but is no signature says the same as a missing one: the server does
    // not sign. Only a server that did not answer is reported as unreachable.
    const NetReply::Error error = finished->error();
    if ((error == NetReply::Error::None && finished->status() > 0) || error == NetReply::Error::TooLarge) {
        emit missing();
        return;
    }
    emit failed(finished);
}

void SignatureDownload::abort()
{
    if (reply)
        reply->abort();
}

void SignatureDownload::discard()
{
    if (reply) {
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
    reply = nullptr;
    body.clear();
}
