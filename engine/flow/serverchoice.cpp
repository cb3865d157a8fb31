/*
 * Holds the servers a run can turn to, the active one first, and words the lines that tell why one
 * was replaced or left out. The constructor puts in at least the active server, so the fallbacks
 * to the first entry have something to read. Keys and untried addresses depend on the current
 * position; the static functions need only their arguments.
 */
#include "serverchoice.h"

#include "netreply.h"
#include "requestpolicy.h"

#include <QCoreApplication>
#include <QUrl>

#include <algorithm>

namespace {

QString indexStepText(const char *text)
{
    return QCoreApplication::translate("IndexStep", text);
}

// As every line names a server: without any password of the address.
QString shown(const QString &server)
{
    return QUrl(server).toDisplayString();
}

} // namespace

ServerChoice::ServerChoice(const Server &active, const QVector<Server> &others) : servers{active}
{
    for (const Server &other : others) {
        // Addresses are compared as exact text and the earlier entry wins with its key: active A
        // with others B, A, B leaves A, B.
        const bool listed = std::any_of(servers.cbegin(), servers.cend(),
                                        [&other](const Server &server) { return server.address == other.address; });
        if (!listed)
            servers.append(other);
    }
}

QString ServerChoice::currentKey() const
{
    const QString own = current().publicKey;
    // A server without a key of its own is checked with the active server's.
    return own.isEmpty() ? servers.first().publicKey : own;
}

QString ServerChoice::keyServer() const
{
    // Makes the same choice as currentKey(), so it names the server that key came from; the two
    // must change together.
    return current().publicKey.isEmpty() ? servers.first().address : current().address;
}

QStringList ServerChoice::otherAddresses() const
{
    QStringList addresses;
    for (int i = 1; i < servers.size(); ++i)
        addresses.append(servers.at(i).address);
    return addresses;
}

QStringList ServerChoice::untriedAddresses() const
{
    QStringList addresses;
    // At position 1 of four servers this gives those at 2 and 3; at the last one, nothing.
    for (int i = position + 1; i < servers.size(); ++i)
        addresses.append(servers.at(i).address);
    return addresses;
}

QString ServerChoice::replacedLine(const QString &failed, const QString &reason, const QString &next)
{
    // One arg() call fills all places in a single pass, so a "%2" inside an address is not taken
    // for a place.
    return indexStepText(QT_TRANSLATE_NOOP("IndexStep", "Server %1 did not answer (%2); using %3."))
        .arg(shown(failed), reason, shown(next));
}

QString ServerChoice::anotherIndexLine(const QString &server)
{
    return indexStepText(QT_TRANSLATE_NOOP("IndexStep", "Server %1 has another index; not used.")).arg(shown(server));
}

QString ServerChoice::unansweredLine(const QString &server, const QString &reason)
{
    return indexStepText(QT_TRANSLATE_NOOP("IndexStep", "Server %1 did not answer (%2); not used.")).arg(shown(server), reason);
}

QString ServerChoice::failureReason(const NetReply *reply)
{
    // With no answer at all the status line says nothing ("0 - "); the transport's reason does.
    if (reply->status() == 0)
        return reply->errorString();
    return RequestPolicy::failureText(reply);
}

QString ServerChoice::unusableIndexReason()
{
    return indexStepText(QT_TRANSLATE_NOOP("IndexStep", "unusable index"));
}

QString ServerChoice::badSignatureReason()
{
    return indexStepText(QT_TRANSLATE_NOOP("IndexStep", "bad signature"));
}
