#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// What one package switch is about to do, written to the partial folder and synced before the
// first file moves, so that a run after a crash can finish what this one began: the staged files
// and where each goes, and the paths that go with them. Its last line carries a checksum of all
// before it: a journal cut short by a crash, or written over halfway, is never taken for one.
//
// The text is the program's own, but it lies in a folder others may write to: every field read
// back is checked for what it may hold before anything is done with it.
class SwitchJournal
{
public:
    struct File
    {
        // The staged file's name in the partial folder.
        QString staged;
        // Below the target folder; for a plugin data file, below the folder that holds the target
        // (as a rule its bare name there).
        QString target;
        bool pluginDataFile = false;
        qint64 size = 0;
        QString md5; // lower-case hexadecimal, of the staged bytes
    };

    // The package's name, or empty for the plugin data files.
    QString unit;
    QVector<File> files;
    // Paths below the target removed before the renames, to make way for the new files.
    QStringList clearPaths;
    // The delete-index paths of the package, removed after the renames.
    QStringList deletePaths;

    QByteArray text() const;
    static std::optional<SwitchJournal> parse(const QByteArray &text);

    // The journal's file name in the partial folder; any name gives one plain file name there.
    static QString fileNameOf(const QString &unit);
    static constexpr char Suffix[] = ".switch";
};
