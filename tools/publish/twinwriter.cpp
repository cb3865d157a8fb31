#include "twinwriter.h"

#include "filesystempath.h"
#include "temporaryplacing.h"
#include "twinnames.h"

#include <QFile>
#include <QTemporaryFile>

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include <zlib.h>

namespace {

// Level 9 makes OBJ8 text about 0.1 % smaller than the default level 6, at half again the time.
constexpr int CompressionLevel = 6;
// 15 bits of window, and 16 added for a gzip member instead of a bare zlib stream.
constexpr int GzipWindowBits = 15 + 16;
constexpr int MemoryLevel = 8;
// "Unknown" in the header's operating system field, so that the bytes do not depend on where
// they were written.
constexpr int UnknownSystem = 255;
constexpr std::size_t BufferSize = 256 * 1024;

// At most nine tenths of the file's size, without rounding.
bool shrinksEnough(qint64 twinSize, qint64 sourceSize)
{
    return 10 * twinSize <= 9 * sourceSize;
}

bool sameVersion(const FileStat &before, const FileStat &after)
{
    return after.regularFile && after.size == before.size
           && after.modifiedNs == before.modifiedNs && after.inode == before.inode;
}

QString textOf(const std::error_code &failure)
{
    return QString::fromLocal8Bit(failure.message().c_str());
}

TwinWriter::Result failed(const QString &path, const QString &problem)
{
    TwinWriter::Result result;
    result.error = QStringLiteral("%1: %2").arg(path, problem);
    return result;
}

// Empty when the finished twin is in place, otherwise why not.
QString placeTwin(std::unique_ptr<QTemporaryFile> twin, const QString &twinPath,
                  QFileDevice::Permissions permissions, std::filesystem::file_time_type modified)
{
    if (!twin->setPermissions(permissions))
        return twin->errorString();
    twin->close();
    std::error_code failure;
    std::filesystem::last_write_time(FileSystemPath::of(twin->fileName()), modified, failure);
    if (failure)
        return textOf(failure);
    return TemporaryPlacing::renameOver(std::move(twin), twinPath);
}

} // namespace

struct TwinWriter::Compressor
{
    z_stream stream{};
    // Zeroed: no name, no comment, no time, no extra field.
    gz_header header{};
    bool ready = false;
    std::vector<char> input = std::vector<char>(BufferSize);
    std::vector<char> output = std::vector<char>(BufferSize);

    Compressor()
    {
        header.os = UnknownSystem;
        ready = deflateInit2(&stream, CompressionLevel, Z_DEFLATED, GzipWindowBits, MemoryLevel,
                             Z_DEFAULT_STRATEGY)
                == Z_OK;
    }
    ~Compressor()
    {
        if (ready)
            deflateEnd(&stream);
    }
    bool restart() { return deflateReset(&stream) == Z_OK && deflateSetHeader(&stream, &header) == Z_OK; }
};

TwinWriter::TwinWriter()
    : compressor(std::make_unique<Compressor>())
{
}

TwinWriter::~TwinWriter() = default;

TwinWriter::Result TwinWriter::write(const QString &sourcePath)
{
    const QString twinPath = TwinNames::twinOf(sourcePath);
    if (!compressor->ready || !compressor->restart())
        return failed(twinPath, QStringLiteral("cannot be written: the compressor cannot start"));
    Result result;
    result.source = FileStat::of(sourcePath);
    std::error_code timeFailure;
    const auto sourceTime = std::filesystem::last_write_time(FileSystemPath::of(sourcePath), timeFailure);
    if (timeFailure)
        return failed(sourcePath, QStringLiteral("cannot be read: %1").arg(textOf(timeFailure)));
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return failed(sourcePath, QStringLiteral("cannot be read: %1").arg(source.errorString()));
    auto twin = std::make_unique<QTemporaryFile>(TwinNames::temporaryTemplateFor(twinPath));
    if (!twin->open())
        return failed(twinPath, QStringLiteral("cannot be written: %1").arg(twin->errorString()));

    switch (compress(&source, twin.get(), result.source.size, &result.twinSize)) {
    case Compression::ReadFailed:
        return failed(sourcePath, QStringLiteral("cannot be read: %1").arg(source.errorString()));
    case Compression::WriteFailed:
        return failed(twinPath, QStringLiteral("cannot be written: %1").arg(twin->errorString()));
    case Compression::NotWorthIt:
        result.outcome = Outcome::NotWorthIt;
        return result;
    case Compression::Shrunk:
        break;
    }
    // A twin of a file that changed while it was read would match neither version of it.
    if (!sameVersion(result.source, FileStat::of(sourcePath)))
        return failed(sourcePath, QStringLiteral("changed while it was compressed; publish again"));
    const QString problem = placeTwin(std::move(twin), twinPath, source.permissions(), sourceTime);
    if (!problem.isEmpty())
        return failed(twinPath, QStringLiteral("cannot be written: %1").arg(problem));
    result.outcome = Outcome::Written;
    return result;
}

TwinWriter::Compression TwinWriter::compress(QFile *source, QFile *twin, qint64 sourceSize,
                                             qint64 *twinSize)
{
    z_stream &stream = compressor->stream;
    *twinSize = 0;
    int flush = Z_NO_FLUSH;
    while (flush != Z_FINISH) {
        const qint64 read = source->read(compressor->input.data(), BufferSize);
        if (read < 0)
            return Compression::ReadFailed;
        flush = source->atEnd() ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<Bytef *>(compressor->input.data());
        stream.avail_in = static_cast<uInt>(read);
        do {
            stream.next_out = reinterpret_cast<Bytef *>(compressor->output.data());
            stream.avail_out = static_cast<uInt>(BufferSize);
            deflate(&stream, flush);
            const qint64 produced = qint64(BufferSize) - stream.avail_out;
            *twinSize += produced;
            // What is written stays part of the twin, so it can only grow from here.
            if (!shrinksEnough(*twinSize, sourceSize))
                return Compression::NotWorthIt;
            if (twin->write(compressor->output.data(), produced) != produced)
                return Compression::WriteFailed;
        } while (stream.avail_out == 0);
    }
    return twin->flush() ? Compression::Shrunk : Compression::WriteFailed;
}
