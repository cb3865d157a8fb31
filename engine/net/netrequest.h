#pragma once

#include <QByteArray>
#include <QUrl>

// What one GET asks of the transport. Redirects, the no-data timeout, proxies, TLS and the
// encodings asked for are the transport's own rules, alike for every request.
struct NetRequest
{
    QUrl url;
    // The answer is stopped as soon as more body bytes than this have arrived (decoded, as the
    // reader sees them), and ends with NetReply::Error::TooLarge; -1 sets no bound.
    qint64 bodyLimit = -1;
    // A resume: "Range: bytes=<rangeFrom>-" with "If-Range: <ifRange>". A resumed body is
    // asked for as it is stored (identity); every other request accepts the compressed
    // encodings the transport can decode.
    qint64 rangeFrom = 0;
    QByteArray ifRange;
    // False asks for the body as it is stored (identity) also without a range: a body whose
    // encoded form turned out wrong is fetched once more that way.
    bool compressed = true;
    // How many body bytes the reply holds for its reader; past that the transport stops reading
    // the connection until the reader takes some (this is how a rate limit holds a body back).
    qint64 readBufferSize = 1024 * 1024;
};
