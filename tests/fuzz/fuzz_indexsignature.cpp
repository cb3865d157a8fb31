// The signature file of the index, and the public key lines it and the settings carry: what the
// reader accepts is exactly one text, the one it writes back, and every field is in its range.

#include "fuzzcheck.h"
#include "indexsignature.h"

#include <QSet>

namespace {

void checkFields(const IndexSignature &signature)
{
    require(signature.version == 1);
    require(signature.keyId.size() == PublicKey::IdSize);
    require(signature.signature.size() == PublicKey::SignatureSize);
    require(signature.expires.isValid() && signature.expires.timeSpec() == Qt::UTC);
    require(signature.expires.time().msec() == 0);
    QSet<QString> names;
    for (const IndexSignature::Entry &entry : signature.files) {
        require(entry.sha256.size() == 32 && entry.size >= 0 && !entry.name.isEmpty());
        require(!entry.name.contains(QLatin1Char('\n')));
        require(signature.file(entry.name) == &entry);
        names.insert(entry.name);
    }
    require(names.size() == signature.files.size());
    require(signature.nextKey.isEmpty() || PublicKey::fromLine(signature.nextKey));
}

void checkKeyLine(const QString &line)
{
    const std::optional<PublicKey> key = PublicKey::fromLine(line);
    if (!key)
        return;
    require(key->raw().size() == PublicKey::RawSize && key->idText().size() == 16);
    require(line.trimmed() == key->line());
    const std::optional<PublicKey> again = PublicKey::fromLine(key->line());
    require(again && *again == *key);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text = inputBytes(data, size);
    checkKeyLine(QString::fromLatin1(text));
    const std::optional<IndexSignature> signature = IndexSignature::parse(text);
    if (!signature)
        return 0;
    require(signature->toText() == text);
    require(signature->toText().startsWith(signature->signedPart()));
    checkFields(*signature);
    const std::optional<IndexSignature> again = IndexSignature::parse(signature->toText());
    require(again && again->toText() == text);
    // The key the text names is never at hand here; whatever the fields, checking must not crash.
    if (const std::optional<PublicKey> key = PublicKey::fromRaw(QByteArray(PublicKey::RawSize, '\x5a')))
        signature->isSignedBy(*key);
    return 0;
}
