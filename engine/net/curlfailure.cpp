/*
 * Sorts a failed libcurl transfer into the program's own error kinds, with a text for the user
 * and, for TLS, a list of certificate problems. The decision rests only on the facts handed in:
 * the result code, OpenSSL's verify result, the system error, the proxy tunnel's status and the
 * byte counts. The order matters: a refused tunnel is settled first, then the TLS codes, then the
 * remaining codes one by one. Where there is no wording of its own, libcurl's text is passed on.
 */
#include "curlfailure.h"

#include "socketerror.h"

#include <QCoreApplication>

#include <openssl/x509_vfy.h>

namespace {

using Error = NetReply::Error;

// The context has to be the one in the QT_TRANSLATE_NOOP marks, since translations are looked up
// by context and text together; a text without a translation comes back unchanged.
QString translated(const char *text)
{
    return QCoreApplication::translate("NetTransport", text);
}

// Kept in one place because both tlsVerdict() and certificateProblem() report it; it is only
// marked here and translated when used.
const char HostMismatch[] = QT_TRANSLATE_NOOP("NetTransport", "The host name did not match any of the valid hosts for this certificate");

// The codes whose failure lies in the TLS handshake, the certificates or the local TLS setup. A
// code missing here falls through to the switch in judge() and gets no certificate problems.
bool isTlsFailure(CURLcode code)
{
    switch (code) {
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED:
        return true;
    default:
        return false;
    }
}

// libcurl checks the name itself once OpenSSL found the chain good, and says so in its text
// ("no alternative certificate subject name matches target host name", "certificate subject
// name 'x' does not match target host name").
bool isHostMismatch(const CurlFailure::Facts &facts)
{
    // A failed verification with a good chain leaves the name as the cause. The text is searched
    // as well, for the case that the verify result is not X509_V_OK.
    return facts.code == CURLE_PEER_FAILED_VERIFICATION
        && (facts.verifyResult == X509_V_OK || facts.curlText.contains(QLatin1String("target host name")));
}

CurlFailure::Verdict tlsVerdict(const CurlFailure::Facts &facts)
{
    // The mismatch is tested first because certificateProblem() has no text for X509_V_OK and
    // would leave the cause unnamed.
    QString problem = isHostMismatch(facts) ? translated(HostMismatch) : CurlFailure::certificateProblem(facts.verifyResult);
    // A certificate refused for a reason without its own wording still gets an entry in the list,
    // in libcurl's words. Other TLS failures, such as a broken handshake, leave the list empty
    // when the verify result names nothing.
    if (problem.isEmpty() && facts.code == CURLE_PEER_FAILED_VERIFICATION)
        problem = facts.curlText;
    return {Error::Tls, facts.curlText, problem.isEmpty() ? QStringList() : QStringList{problem}};
}

// A negative announced length means that no total is known. With 500 bytes received of 2000
// announced the text reads "Connection closed after 500 of 2000 bytes".
QString closedText(const CurlFailure::Facts &facts)
{
    if (facts.announcedLength < 0)
        return translated(QT_TRANSLATE_NOOP("NetTransport", "Connection closed after %1 bytes")).arg(facts.wireBytes);
    return translated(QT_TRANSLATE_NOOP("NetTransport", "Connection closed after %1 of %2 bytes")).arg(facts.wireBytes).arg(facts.announcedLength);
}

CurlFailure::Verdict connectVerdict(const CurlFailure::Facts &facts)
{
    // Only a real refusal gets the short text; other connect failures, such as an unreachable
    // network, keep libcurl's text although they share the error kind.
    const QString text = SocketError::isRefusal(facts.osError) ? translated(QT_TRANSLATE_NOOP("NetTransport", "Connection refused")) : facts.curlText;
    // With a proxy, the proxy is all the program connects to.
    return {facts.viaProxy ? Error::Proxy : Error::ConnectionRefused, text, {}};
}

} // namespace

// Gives an empty string for X509_V_OK and for results without a wording here; tlsVerdict() relies
// on that to fall back to libcurl's text.
QString CurlFailure::certificateProblem(long verifyResult)
{
    switch (verifyResult) {
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        return translated(QT_TRANSLATE_NOOP("NetTransport", "The certificate is self-signed, and untrusted"));
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return translated(QT_TRANSLATE_NOOP("NetTransport", "The certificate has expired"));
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return translated(QT_TRANSLATE_NOOP("NetTransport", "The certificate is not yet valid"));
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        return translated(QT_TRANSLATE_NOOP("NetTransport", "The issuer certificate of a locally looked up certificate could not be found"));
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        return translated(HostMismatch);
    default:
        return QString();
    }
}

// A tunnel status of 0 means there is no proxy answer to judge, and 200 to 299 means the tunnel
// stood, so both go on to the result code. A status of 407, for example, ends as a proxy error
// whatever code libcurl gave, which is why this test comes before the others.
CurlFailure::Verdict CurlFailure::judge(const Facts &facts)
{
    if (facts.code == CURLE_OK)
        return {};
    // A tunnel the proxy would not open; its answer is no answer of the server's.
    if (facts.tunnelStatus != 0 && (facts.tunnelStatus < 200 || facts.tunnelStatus >= 300))
        return {Error::Proxy, translated(QT_TRANSLATE_NOOP("NetTransport", "The tunnel was refused with status %1")).arg(facts.tunnelStatus), {}};
    // Has to come before the switch below, which has no cases for the TLS codes and would report
    // them as Error::Other.
    if (isTlsFailure(facts.code))
        return tlsVerdict(facts);
    switch (facts.code) {
    // Same wording as for an unknown server, but it names the proxy's host and counts as a proxy
    // error, so the user looks in the right place.
    case CURLE_COULDNT_RESOLVE_PROXY:
        return {Error::Proxy, translated(QT_TRANSLATE_NOOP("NetTransport", "Host %1 not found")).arg(facts.proxyHost), {}};
    case CURLE_COULDNT_RESOLVE_HOST:
        return {Error::HostNotFound, translated(QT_TRANSLATE_NOOP("NetTransport", "Host %1 not found")).arg(facts.host), {}};
    case CURLE_COULDNT_CONNECT:
        return connectVerdict(facts);
    // The transfer ended before all of the body had come, so the byte counts tell more than
    // libcurl's code.
    case CURLE_PARTIAL_FILE:
        return {Error::ConnectionClosed, closedText(facts), {}};
    case CURLE_GOT_NOTHING:
        return {Error::ConnectionClosed, translated(QT_TRANSLATE_NOOP("NetTransport", "Connection closed without an answer")), {}};
    case CURLE_SEND_ERROR:
        return {Error::ConnectionClosed, facts.curlText, {}};
    case CURLE_RECV_ERROR:
        // Without a system error it was libcurl that found the bytes wrong (a broken chunk).
        return {facts.osError != 0 ? Error::ConnectionClosed : Error::Protocol, facts.curlText, {}};
    case CURLE_OPERATION_TIMEDOUT:
        return {Error::TimedOut, translated(QT_TRANSLATE_NOOP("NetTransport", "Operation timed out")), {}};
    case CURLE_PROXY:
        return {Error::Proxy, facts.curlText, {}};
    case CURLE_OUT_OF_MEMORY:
        // What libcurl says of a header line longer than it takes.
        return {Error::Protocol, translated(QT_TRANSLATE_NOOP("NetTransport", "Header too long")), {}};
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL: // also an HTTP/0.9 answer
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_RANGE_ERROR:
        return {Error::Protocol, facts.curlText, {}};
    // Codes without a case of their own still count as failures and keep libcurl's explanation.
    default:
        return {Error::Other, facts.curlText, {}};
    }
}
