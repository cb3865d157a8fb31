#pragma once

#include <QString>
#include <QStringList>

#include <map>

// The message lines of an update's files, handed on in the order of the files: with one
// download at a time the next file starts while the last one is still being checked, and its
// "Updating" line must still follow whatever the last one reports.
class OrderedLines
{
public:
    void started(int index, const QString &line);
    // Also for a file that never started, refused before its download.
    void finished(int index, const QStringList &lines);
    // The lines that may be shown now, in order; they are handed out once.
    QStringList take();
    // Every line held, in the order of the files, for a run that ends before its files do.
    QStringList takeAll();

private:
    struct File
    {
        QStringList lines;
        bool ended = false;
    };

    void release();

    // Files with lines not yet handed on, by position in the download list.
    std::map<int, File> files;
    QStringList ready;
};
