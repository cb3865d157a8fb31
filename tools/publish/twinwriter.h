#pragma once

#include "filestat.h"

#include <QString>

#include <memory>

class QFile;

// Writes the gzip twin "<file>.gz" of one file at a time, for a web server to send in the file's
// place to clients that accept gzip. A twin is written only when gzip shrinks the file by at
// least a tenth: less saves too little to be worth a second copy on the server.
//
// The twin is the same for the same content, whoever writes it when (no name and no time in its
// header), written to a temporary file beside it and renamed into place, so that the server never
// sends half of one, and carries the file's modification time, because a web server dates and
// tags the twin by its own. It can be read by whoever can read the file.
//
// One writer keeps its compressor and buffers from file to file; use one per thread.
class TwinWriter
{
public:
    enum class Outcome { Written, NotWorthIt, Failed };
    struct Result
    {
        Outcome outcome = Outcome::Failed;
        FileStat source;    // the file as it was compressed
        qint64 twinSize = 0; // when written
        QString error;      // when failed, naming the file
    };

    TwinWriter();
    ~TwinWriter();
    TwinWriter(const TwinWriter &) = delete;
    TwinWriter &operator=(const TwinWriter &) = delete;

    // Leaves whatever is at the twin's place untouched unless the twin is written.
    Result write(const QString &sourcePath);

private:
    enum class Compression { Shrunk, NotWorthIt, ReadFailed, WriteFailed };
    Compression compress(QFile *source, QFile *twin, qint64 sourceSize, qint64 *twinSize);

    struct Compressor;
    std::unique_ptr<Compressor> compressor;
};
