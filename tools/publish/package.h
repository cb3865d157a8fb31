#pragma once

#include "packagemetadata.h"

#include <QString>
#include <QVector>

// One file of a package as the index lists it.
struct PackageFile
{
    QString relativePath; // from the published folder, with "/", package folder first
    QString absolutePath;
    qint64 size = 0;
    QString md5; // lower-case hexadecimal; empty until checksummed
};

// One top-level folder of the published tree.
struct Package
{
    QString name;
    PackageMetadata metadata;
    QString infoFile; // relative path of its information file; empty when it has none
    QVector<PackageFile> files; // in byte-wise order of their relative paths

    qint64 totalSize() const
    {
        qint64 total = 0;
        for (const PackageFile &file : files)
            total += file.size;
        return total;
    }
};
