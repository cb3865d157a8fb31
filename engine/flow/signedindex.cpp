#include "signedindex.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QUrl>

#include <algorithm>

namespace {

QString indexStepText(const char *text)
{
    return QCoreApplication::translate("IndexStep", text);
}

// The file's SHA-256, or an empty digest when it cannot be read.
QByteArray sha256Of(QFile &file)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}

} // namespace

SignedIndex::SignedIndex(const QString &server, const QString &keyServer, const QString &keyLine,
                         const QString &memoryFolder)
    // Shown as elsewhere, with any password of the address left out.
    : shownServer(QUrl(server).toDisplayString()), givenKey(PublicKey::fromLine(keyLine))
{
    // A key line that is no key trusts nothing: every signature is refused.
    if (givenKey)
        memory.emplace(keyServer, *givenKey, memoryFolder);
}

QString SignedIndex::notSignedLine() const
{
    return indexStepText(QT_TRANSLATE_NOOP("IndexStep", "Error: The index of %1 is not signed by its key.")).arg(shownServer);
}

QString SignedIndex::judge(const QByteArray &signatureText, const QDateTime &now)
{
    const std::optional<IndexSignature> parsed = IndexSignature::parse(signatureText);
    if (!parsed || !memory)
        return notSignedLine();
    signature = *parsed;
    const QVector<PublicKey> trusted = memory->trustedKeys();
    if (std::none_of(trusted.begin(), trusted.end(), [this](const PublicKey &key) { return signature.isSignedBy(key); }))
        return notSignedLine();
    if (signature.serial < memory->highestSerial(signature.keyId))
        return indexStepText(QT_TRANSLATE_NOOP("IndexStep", "Error: The index of %1 is older than one already seen (rollback).")).arg(shownServer);
    // A serial or an expiry ahead of this clock is no fault: serials are only compared with each
    // other, and a publisher may sign for as long as it likes.
    if (now > signature.expires.addSecs(ClockSkewSeconds))
        return indexStepText(QT_TRANSLATE_NOOP("IndexStep", "Error: The index of %1 expired on %2."))
            .arg(shownServer, signature.expires.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'")));
    return QString();
}

QString SignedIndex::mismatchLine(const QString &name, const QString &path) const
{
    const IndexSignature::Entry *listed = signature.file(name);
    QFile file(path);
    if (listed && file.size() == listed->size && sha256Of(file) == listed->sha256)
        return QString();
    return indexStepText(QT_TRANSLATE_NOOP("IndexStep", "Error: The index files of %1 do not match their signature.")).arg(shownServer);
}

QHash<QString, QByteArray> SignedIndex::signedFiles() const
{
    QHash<QString, QByteArray> files;
    for (const IndexSignature::Entry &entry : signature.files)
        files.insert(entry.name, entry.sha256);
    return files;
}

void SignedIndex::remember() const
{
    if (memory)
        memory->remember(signature.keyId, signature.serial, signature.nextKey);
}
