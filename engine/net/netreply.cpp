/*
 * Gives the reader its view of a reply: lookups in the final answer's head and draining of the
 * body buffer that the transfer's callbacks fill. While a transfer is set, taking bytes also
 * resumes it. Without one, reads just use up what is still buffered.
 */
#include "netreply.h"

#include "netreplytransfer.h"
#include "nettransportmulti.h"
#include "requestpolicy.h"

#include <algorithm>
#include <utility>

NetReply::NetReply(const NetRequest &request, NetTransport &transport)
    : QObject(&transport), transport(&transport), asked(request), currentUrl(request.url)
{
}

NetReply::~NetReply()
{
    // The transfer's callbacks write through a reference to this reply, so it must not outlive the
    // reply.
    if (transfer)
        transport->multi->forget(*this);
}

bool NetReply::hasRawHeader(const QByteArray &name) const
{
    return std::any_of(headers.cbegin(), headers.cend(), [&](const QPair<QByteArray, QByteArray> &field) {
        return field.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

QByteArray NetReply::rawHeader(const QByteArray &name) const
{
    return Transfer::joined(headers, name);
}

qint64 NetReply::contentLength() const
{
    if (!hasRawHeader("Content-Length"))
        return -1;
    // Repeated fields arrive joined, such as "5, 7"; a value that yields no length gives -1, like
    // a missing header.
    return RequestPolicy::announcedLength(rawHeader("Content-Length")).value_or(-1);
}

bool NetReply::isEncoded() const
{
    const QByteArray encoding = rawHeader("Content-Encoding").trimmed().toLower();
    return !encoding.isEmpty() && encoding != "identity";
}

qint64 NetReply::bytesAvailable() const
{
    return buffer.size();
}

QByteArray NetReply::read(qint64 maxSize)
{
    if (maxSize >= buffer.size())
        return readAll();
    const QByteArray part = buffer.left(int(qMin<qint64>(maxSize, buffer.size())));
    // Taking 300 of 1000 bytes leaves 700. This comes before resume() because onBody() pauses
    // again while the buffer is at readBufferSize.
    buffer.remove(0, part.size());
    if (transfer)
        transport->multi->resume(*this);
    return part;
}

QByteArray NetReply::readAll()
{
    const QByteArray all = std::exchange(buffer, QByteArray());
    if (transfer)
        transport->multi->resume(*this);
    return all;
}

void NetReply::abort()
{
    if (transfer)
        transport->multi->cancel(*this);
}
