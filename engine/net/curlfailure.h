#pragma once

#include "netreply.h"

#include <QString>
#include <QStringList>

#include <curl/curl.h>

// How a transfer that libcurl ended with an error reads to the reply's reader: the kind of
// failure and a few words on it, from what libcurl reports about the transfer.
namespace CurlFailure {

struct Facts
{
    CURLcode code = CURLE_OK;
    QString curlText;        // libcurl's error buffer, or its text for the code
    long osError = 0;        // CURLINFO_OS_ERRNO
    long verifyResult = 0;   // CURLINFO_SSL_VERIFYRESULT
    long tunnelStatus = 0;   // CURLINFO_HTTP_CONNECTCODE
    bool viaProxy = false;
    QString host;
    QString proxyHost;
    qint64 wireBytes = 0;
    qint64 announcedLength = -1;
};

struct Verdict
{
    NetReply::Error error = NetReply::Error::None;
    QString text;
    QStringList tlsErrors;
};

Verdict judge(const Facts &facts);

// The reason a certificate check failed, from OpenSSL's verify result; empty when it names none.
QString certificateProblem(long verifyResult);

} // namespace CurlFailure
