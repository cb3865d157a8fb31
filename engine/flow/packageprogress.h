#pragma once

#include <QMetaType>
#include <QVector>
#include <QtGlobal>

// How far the files of one package of an update run are: what the package's row shows while
// the run goes on.
struct PackageProgress
{
    enum class State {
        Waiting,  // none of its files has started
        Updating, // some have started, not all have ended
        UpToDate, // every file was placed
        Failed,   // every file has ended, and at least one could not be placed
    };

    int package = -1; // the package number of the index run
    State state = State::Waiting;
    // Of the listed sizes of the package's files, as the whole-run figures count them.
    qint64 bytesDone = 0;
    qint64 bytesTotal = 0;

    // Whole percent of the listed bytes; 0 for a package that lists none.
    int percent() const
    {
        return bytesTotal > 0 ? int(qBound(qint64(0), bytesDone * 100 / bytesTotal, qint64(100))) : 0;
    }
};

Q_DECLARE_METATYPE(PackageProgress)
Q_DECLARE_METATYPE(QVector<PackageProgress>)
