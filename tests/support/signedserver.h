#pragma once

#include "indexsignature.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>

#include <optional>

// A package server folder for the tests of signed indexes: a small collection with a delete
// index and the plugin's data files, three key pairs (the server's key, a stranger's, and the
// next key it rotates to), and a signature over the published files as the publisher writes
// it, with whatever fault a case needs. The target side is a collection folder inside the
// plugin's folder, one package installed out of date and one file the delete index removes.
class SignedServer
{
public:
    enum class Signer { Key, Stranger, NextKey, Nobody };
    enum class Tamper { Nothing, Index, DeleteIndex, PluginData, Signature };

    struct Signing
    {
        Signer signer = Signer::Key;
        quint64 serial = 0;
        QDateTime expires;
        bool namesNextKey = false;
        // What is changed on the server after signing.
        Tamper tamper = Tamper::Nothing;
    };

    // `work` holds the server's folder, the keys and the user's plugin folder.
    explicit SignedServer(const QString &work);

    bool makeKeys();
    QString serverRoot() const { return root; }
    QString pluginFolder() const { return plugin; }
    QString targetFolder() const { return plugin + QStringLiteral("/CSL"); }
    // The line of the server's own public key, as the user pastes it.
    QString keyLine() const;
    // The line of the public key of `signer` (not Nobody).
    QString keyLineOf(Signer signer) const;

    // Publishes the collection and installs its older state.
    bool publishAndInstall();
    // Signs what is published, then tampers with it as asked.
    bool sign(const Signing &signing);

    // Every file below the plugin's folder with its content and modification time, and every
    // folder.
    QMap<QString, QByteArray> targetState() const;
    // What a completed update leaves: the package files, the plugin data files, and no file the
    // delete index names.
    bool targetIsUpdated(QString *problem) const;

    // The time a signature is made, to the second as signatures keep it.
    static QDateTime now();

    static const QString MtlName;

private:
    std::optional<SecretKey> loadKey(const QString &name) const;
    QString keyPath(Signer signer) const;

    QString root;
    QString keys;
    QString plugin;
};
