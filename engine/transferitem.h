#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QUrl>

// One file of an update run: where it comes from, where it goes and what the index says of it.
struct TransferItem
{
    // The path relative to the target folder as the index names it; for a plugin data file its
    // bare name.
    QString relativePath;
    QUrl url;
    // Absolute path the file is placed at.
    QString targetPath;
    // Bytes the index lists; -1 when there is no listing (the plugin data files), which gives the
    // body the cap of TransferItem::UnlistedSizeCap instead.
    qint64 listedSize = -1;
    // Lower-case hexadecimal MD5 the body must have; "Reserve" or empty: only the size counts.
    QString listedMd5;
    // The SHA-256 (raw bytes) a signed index lists for the body; empty when it lists none.
    QByteArray listedSha256;
    // The plugin's own data files live beside the target folder and keep a backup while they
    // are fetched.
    bool pluginDataFile = false;
    // The number of the package the file belongs to (its index record's id); -1 for the plugin
    // data files, which belong to none.
    int package = -1;
    // When not empty the file is not fetched at all: these lines are its report.
    QStringList refusal;

    // The plugin data files are a few hundred kilobytes; a body beyond this is no such file.
    static constexpr qint64 UnlistedSizeCap = 16 * 1024 * 1024;
};

Q_DECLARE_METATYPE(TransferItem)
