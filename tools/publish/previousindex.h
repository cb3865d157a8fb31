#pragma once

#include <QString>
#include <QStringList>

// What an index published earlier offered, read the way the program reads it: the packages that
// made a row in the package table and the files the program examined and could download for
// them. File lines outside a package, which the program never looks at, do not count.
class PreviousIndex
{
public:
    // False when `path` cannot be read or is no index file; `error` then says why, naming it.
    bool load(const QString &path, QString *error);

    QStringList packageNames() const { return packages; }
    QStringList filePaths() const { return files; }
    // Entries left out because removing them on the program's side would not be safe.
    QStringList warnings() const { return noticed; }

private:
    void readLine(const QByteArray &raw);
    void addPackage(const QString &name);
    void addFile(const QString &relativePath);

    QString path;
    int lineNumber = 0;
    bool inPackage = false;
    QStringList packages;
    QStringList files;
    QStringList noticed;
};
