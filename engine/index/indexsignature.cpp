#include "indexsignature.h"

#include <QDate>
#include <QSet>
#include <QTime>

namespace {
constexpr int Sha256Size = 32;

QByteArray timeText(const QDateTime &moment)
{
    const QDateTime utc = moment.toUTC();
    return (utc.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T')
            + utc.time().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char('Z'))
        .toLatin1();
}

QDateTime timeFromText(const QByteArray &text)
{
    if (text.size() != 20 || text.at(10) != 'T' || text.at(19) != 'Z')
        return {};
    const QDate date = QDate::fromString(QString::fromLatin1(text.left(10)), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(QString::fromLatin1(text.mid(11, 8)), QStringLiteral("HH:mm:ss"));
    return QDateTime(date, time, Qt::UTC);
}

// The one spelling of `bytes` in lower-case hex; nullopt for any other.
std::optional<QByteArray> fromHex(const QByteArray &text, int size)
{
    const QByteArray bytes = QByteArray::fromHex(text);
    if (bytes.size() != size || bytes.toHex() != text)
        return std::nullopt;
    return bytes;
}

// White space at either end would be lost on anyone reading the file, and no published name has it.
bool isCleanName(const QString &name)
{
    if (name.isEmpty() || name.trimmed() != name)
        return false;
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter)
            return false;
    return true;
}

// Reads the fields line by line; every reader below expects its field at the current line and
// moves on only when it matched.
class Reader
{
public:
    explicit Reader(const QByteArray &text) : lines(text.split('\n'))
    {
        // A text that ends in a newline splits into an empty last piece; one that does not is cut.
        complete = !lines.isEmpty() && lines.takeLast().isEmpty();
    }

    bool isComplete() const { return complete; }
    bool atEnd() const { return next >= lines.size(); }

    // The rest of the line after "<keyword> ", when the current line starts so.
    std::optional<QByteArray> field(const QByteArray &keyword)
    {
        if (atEnd())
            return std::nullopt;
        const QByteArray &line = lines.at(next);
        if (!line.startsWith(keyword + ' '))
            return std::nullopt;
        ++next;
        return line.mid(keyword.size() + 1);
    }

private:
    QList<QByteArray> lines;
    int next = 0;
    bool complete = false;
};

std::optional<IndexSignature::Entry> entryFrom(const QByteArray &value)
{
    const int hashEnd = value.indexOf(' ');
    const int sizeEnd = value.indexOf(' ', hashEnd + 1);
    if (hashEnd < 0 || sizeEnd < 0)
        return std::nullopt;
    const std::optional<QByteArray> sha256 = fromHex(value.left(hashEnd), Sha256Size);
    bool isNumber = false;
    IndexSignature::Entry entry;
    entry.size = value.mid(hashEnd + 1, sizeEnd - hashEnd - 1).toLongLong(&isNumber);
    entry.name = QString::fromUtf8(value.mid(sizeEnd + 1));
    if (!sha256 || !isNumber || entry.size < 0 || !isCleanName(entry.name))
        return std::nullopt;
    entry.sha256 = *sha256;
    return entry;
}

std::optional<QByteArray> strictBase64(const QByteArray &text, int size)
{
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != size)
        return std::nullopt;
    return decoded.decoded;
}

bool hasUniqueNames(const QVector<IndexSignature::Entry> &files)
{
    QSet<QString> names;
    for (const IndexSignature::Entry &entry : files)
        names.insert(entry.name);
    return names.size() == files.size();
}

// The fields in their order; the spelling of each is checked once, by writing the whole back.
std::optional<IndexSignature> readFields(Reader &reader)
{
    IndexSignature signature;
    if (reader.field("vireo-signature") != QByteArray("1"))
        return std::nullopt;
    const std::optional<QByteArray> keyId = reader.field("key");
    const std::optional<QByteArray> serial = reader.field("serial");
    const std::optional<QByteArray> expires = reader.field("expires");
    if (!keyId || !serial || !expires)
        return std::nullopt;
    const std::optional<QByteArray> id = fromHex(*keyId, PublicKey::IdSize);
    bool isNumber = false;
    signature.serial = serial->toULongLong(&isNumber);
    signature.expires = timeFromText(*expires);
    if (!id || !isNumber || !signature.expires.isValid())
        return std::nullopt;
    signature.keyId = *id;
    while (const std::optional<QByteArray> value = reader.field("file")) {
        const std::optional<IndexSignature::Entry> entry = entryFrom(*value);
        if (!entry)
            return std::nullopt;
        signature.files.append(*entry);
    }
    if (const std::optional<QByteArray> next = reader.field("next-key")) {
        const std::optional<PublicKey> nextKey = PublicKey::fromLine(QString::fromLatin1(*next));
        if (!nextKey)
            return std::nullopt;
        signature.nextKey = nextKey->line();
    }
    const std::optional<QByteArray> signatureText = reader.field("signature");
    const std::optional<QByteArray> bytes = signatureText ? strictBase64(*signatureText, PublicKey::SignatureSize)
                                                          : std::nullopt;
    if (!bytes || !reader.atEnd() || !hasUniqueNames(signature.files))
        return std::nullopt;
    signature.signature = *bytes;
    return signature;
}
} // namespace

QByteArray IndexSignature::signedPart() const
{
    QByteArray text = "vireo-signature " + QByteArray::number(version) + '\n';
    text += "key " + keyId.toHex() + '\n';
    text += "serial " + QByteArray::number(serial) + '\n';
    text += "expires " + timeText(expires) + '\n';
    for (const Entry &entry : files)
        text += "file " + entry.sha256.toHex() + ' ' + QByteArray::number(entry.size) + ' ' + entry.name.toUtf8() + '\n';
    if (!nextKey.isEmpty())
        text += "next-key " + nextKey.toUtf8() + '\n';
    return text;
}

QByteArray IndexSignature::toText() const
{
    return signedPart() + "signature " + signature.toBase64() + '\n';
}

const IndexSignature::Entry *IndexSignature::file(const QString &name) const
{
    for (const Entry &entry : files)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

std::optional<IndexSignature> IndexSignature::parse(const QByteArray &text)
{
    if (text.size() > MaxTextSize)
        return std::nullopt;
    Reader reader(text);
    if (!reader.isComplete())
        return std::nullopt;
    std::optional<IndexSignature> signature = readFields(reader);
    // Leading zeros, a sign, a second spelling of the same time or key: whatever reads into the
    // same fields without being their one text is refused.
    if (!signature || signature->toText() != text)
        return std::nullopt;
    return signature;
}

bool IndexSignature::isSignedBy(const PublicKey &key) const
{
    return keyId == key.id() && key.verify(signedPart(), signature);
}

void IndexSignature::signWith(const SecretKey &key)
{
    keyId = key.publicKey().id();
    signature = key.sign(signedPart());
}
