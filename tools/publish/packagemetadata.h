#pragma once

#include <QString>

// The version and version detail of one package, read from the optional file "vireo-package.ini"
// at the top of the package folder. The program shows them as "version (detail)".
//
// The file is UTF-8 text of "key = value" lines, a byte order mark at its start skipped; blank
// lines and lines starting with "#" or ";" are ignored, and white space around keys and values
// is dropped. The keys are "version" and "detail", each at most once; a key that is left out,
// and a package without the file, keep the default. There are no sections: the file is deliberately narrower than INI so that a typo is
// an error instead of a silently ignored line.
class PackageMetadata
{
public:
    static constexpr char FileName[] = "vireo-package.ini";
    static constexpr char DefaultVersion[] = "1.0";
    static constexpr char DefaultDetail[] = "unversioned";

    // Reads the metadata file at `path`; a file that does not exist leaves the defaults.
    // False when the file cannot be read or is malformed; `error` then says why, naming it.
    bool load(const QString &path, QString *error);

    QString version() const { return versionText; }
    QString detail() const { return detailText; }

private:
    bool parse(const QString &text, QString *problem);
    bool parseLine(const QString &line, bool *versionSeen, bool *detailSeen, QString *problem);

    QString versionText = QString::fromLatin1(DefaultVersion);
    QString detailText = QString::fromLatin1(DefaultDetail);
};
