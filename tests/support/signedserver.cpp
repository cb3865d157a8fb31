/*
 * Plays the publisher of a signed collection and prepares an outdated installation for it.
 * makeKeys() and publishAndInstall() come first, because sign() loads the keys and hashes the
 * published files from disk. Tampering follows the signing, so the signature describes the state
 * before the change. Afterwards targetIsUpdated() compares the installation with the same served()
 * and pluginData() values that were published, while targetState() gives a snapshot for showing
 * that nothing was touched.
 */
#include "signedserver.h"

#include "collectionfixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

const QString IndexName = QStringLiteral("vireo-indexes.idx");
const QString DeleteIndexName = QStringLiteral("vireo-indexes-for-delete.idx");
// These files are signed along with the two index files, and publishAndInstall() writes a new
// version to the server and an old one to the plugin folder.
const QStringList PluginDataNames{QStringLiteral("mtl.dat"), QStringLiteral("Doc8643.txt"),
                                  QStringLiteral("related.txt")};
// Names a file that publishAndInstall() puts into the target and targetIsUpdated() expects to be
// gone.
const QByteArray DeleteIndex = "2%Package B/gone.obj%\n";

// Package A is not installed beforehand and Package B is installed with older content, so an
// update has one file to add and one to replace.
QList<CollectionFixture::Package> served()
{
    return {{QStringLiteral("Package A"), {{QStringLiteral("a.obj"), QByteArray("model A, 2")}}},
            {QStringLiteral("Package B"), {{QStringLiteral("b.obj"), QByteArray("model B, version 2")}}}};
}

QByteArray pluginData(const QString &name, const QByteArray &version)
{
    // "old" and "new" are equally long, so the two versions have the same size and differ only in
    // content.
    return name.toUtf8() + " of the plugin, " + version + "\n";
}

// Overwrites the first byte of the first match, which changes the file's hash but not its size:
// "gone" becomes "Xone". A byte that is already X becomes Y, so there is always a real change.
// False when the text is not found.
bool flipOneByte(const QString &path, const QByteArray &near)
{
    QByteArray content = CollectionFixture::readFile(path);
    const int at = content.indexOf(near);
    if (at < 0)
        return false;
    content[at] = content.at(at) == 'X' ? 'Y' : 'X';
    return CollectionFixture::writeFile(path, content);
}

// A replayed old signature would need a higher serial to pass; the text still reads as a
// signature, with a signature that no longer fits it.
bool raiseSerial(const QString &path, quint64 serial)
{
    QByteArray content = CollectionFixture::readFile(path);
    const QByteArray old = QByteArray::number(serial);
    const int at = content.indexOf(old);
    if (at < 0)
        return false;
    // The old length is replaced, so a serial that gains a digit, such as 999 to 1000, works as
    // well.
    content.replace(at, old.size(), QByteArray::number(serial + 1));
    return CollectionFixture::writeFile(path, content);
}

} // namespace

// Must stay one of PluginDataNames: sign() tampers with this file on the assumption that it was
// published and hashed.
const QString SignedServer::MtlName = QStringLiteral("mtl.dat");

// Only sets paths; the folders appear when keys and files are written.
SignedServer::SignedServer(const QString &work)
    : root(work + QStringLiteral("/server"))
    , keys(work + QStringLiteral("/keys"))
    , plugin(work + QStringLiteral("/X-Plane/Resources/plugins/X-IvAp Resources"))
{
}

QDateTime SignedServer::now()
{
    return QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
}

QString SignedServer::keyPath(Signer signer) const
{
    switch (signer) {
    case Signer::Stranger:
        return keys + QStringLiteral("/stranger.key");
    case Signer::NextKey:
        return keys + QStringLiteral("/next.key");
    // Nobody shares this path only to complete the switch; sign() checks for Nobody before it asks
    // for a signing key.
    case Signer::Key:
    case Signer::Nobody:
        break;
    }
    return keys + QStringLiteral("/server.key");
}

bool SignedServer::makeKeys()
{
    if (!QDir().mkpath(keys))
        return false;
    for (Signer signer : {Signer::Key, Signer::Stranger, Signer::NextKey}) {
        QString problem;
        if (!SecretKey::generate(keyPath(signer), &problem))
            return false;
    }
    return true;
}

std::optional<SecretKey> SignedServer::loadKey(const QString &path) const
{
    QString problem;
    return SecretKey::load(path, &problem);
}

QString SignedServer::keyLine() const
{
    return keyLineOf(Signer::Key);
}

QString SignedServer::keyLineOf(Signer signer) const
{
    const std::optional<SecretKey> key = loadKey(keyPath(signer));
    // Empty when the key cannot be loaded, for instance before makeKeys() has run.
    return key ? key->publicKey().line() : QString();
}

bool SignedServer::publishAndInstall()
{
    const QByteArray index = CollectionFixture::publish(root, served());
    // Once a write fails, the chained conditions skip the remaining ones, so false can leave a
    // partly filled folder behind.
    bool written = CollectionFixture::writeFile(root + QLatin1Char('/') + IndexName, index)
                   && CollectionFixture::writeFile(root + QLatin1Char('/') + DeleteIndexName, DeleteIndex);
    for (const QString &name : PluginDataNames)
        written = written && CollectionFixture::writeFile(root + QLatin1Char('/') + name, pluginData(name, "new"))
                  && CollectionFixture::writeFile(plugin + QLatin1Char('/') + name, pluginData(name, "old"));
    const QString target = targetFolder();
    return written && CollectionFixture::writeFile(target + QStringLiteral("/Package B/b.obj"), "model B, version 1")
           && CollectionFixture::writeFile(target + QStringLiteral("/Package B/gone.obj"), "left over");
}

bool SignedServer::sign(const Signing &signing)
{
    const QString signaturePath = root + QLatin1Char('/') + QLatin1String(IndexSignature::FileName);
    // Removed first, so that signing as Nobody leaves no signature from an earlier call.
    QFile::remove(signaturePath);
    if (signing.signer != Signer::Nobody) {
        const std::optional<SecretKey> key = loadKey(keyPath(signing.signer));
        // The next key is loaded even when it is not going to be named, so its file must exist for
        // every real signer.
        const std::optional<SecretKey> next = loadKey(keyPath(Signer::NextKey));
        if (!key || !next)
            return false;
        IndexSignature signature;
        signature.version = 1;
        signature.keyId = key->publicKey().id();
        signature.serial = signing.serial;
        signature.expires = signing.expires;
        // Sizes and hashes are taken from the files as they are now; publishing again afterwards
        // calls for a new signature.
        for (const QString &name : QStringList{IndexName, DeleteIndexName} + PluginDataNames) {
            const QByteArray content = CollectionFixture::readFile(root + QLatin1Char('/') + name);
            signature.files.append({name, content.size(), QCryptographicHash::hash(content, QCryptographicHash::Sha256)});
        }
        if (signing.namesNextKey)
            signature.nextKey = next->publicKey().line();
        // This comes after the other fields are filled in, the next key included, so that the
        // signed text is built from their final values.
        signature.signature = key->sign(signature.signedPart());
        if (!CollectionFixture::writeFile(signaturePath, signature.toText()))
            return false;
    }
    // The search texts have to occur in their files; otherwise the helper returns false and the
    // test learns that nothing was tampered with.
    switch (signing.tamper) {
    case Tamper::Nothing:
        return true;
    case Tamper::Index:
        return flipOneByte(root + QLatin1Char('/') + IndexName, "1.0");
    case Tamper::DeleteIndex:
        return flipOneByte(root + QLatin1Char('/') + DeleteIndexName, "gone");
    case Tamper::PluginData:
        return flipOneByte(root + QLatin1Char('/') + MtlName, "new");
    case Tamper::Signature:
        return raiseSerial(signaturePath, signing.serial);
    }
    // Reached only by a value outside the enumeration.
    return false;
}

QMap<QString, QByteArray> SignedServer::targetState() const
{
    QMap<QString, QByteArray> state;
    // Hidden entries are included, so a leftover file with a dot name shows up as a difference.
    QDirIterator files(plugin, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString name = QDir(plugin).relativeFilePath(path);
        // A folder's own time changes with any name made and removed in it, as an update's lock
        // file is; what it holds is compared file by file.
        if (QFileInfo(path).isDir()) {
            state.insert(name, "<folder>");
            continue;
        }
        // With the time to the nanosecond, rewriting a file with identical bytes still counts as a
        // change.
        const struct timespec modified = CollectionFixture::modifiedOf(path);
        state.insert(name, CollectionFixture::readFile(path) + " @" + QByteArray::number(qint64(modified.tv_sec))
                               + "." + QByteArray::number(qint64(modified.tv_nsec)));
    }
    return state;
}

bool SignedServer::targetIsUpdated(QString *problem) const
{
    const QString target = targetFolder();
    // Checks the published files only; extra files in the target are not looked for, apart from
    // the one named at the end.
    for (const auto &package : served())
        for (const auto &file : package.files) {
            const QString path = target + QLatin1Char('/') + package.name + QLatin1Char('/') + file.first;
            if (CollectionFixture::readFile(path) != file.second) {
                *problem = QStringLiteral("%1 is not the published file").arg(path);
                return false;
            }
        }
    for (const QString &name : PluginDataNames)
        if (CollectionFixture::readFile(plugin + QLatin1Char('/') + name) != pluginData(name, "new")) {
            *problem = QStringLiteral("%1 is not the published plugin data file").arg(name);
            return false;
        }
    if (QFile::exists(target + QStringLiteral("/Package B/gone.obj"))) {
        *problem = QStringLiteral("the file the delete index names is still there");
        return false;
    }
    return true;
}
