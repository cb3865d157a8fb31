#pragma once

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>

// Shared by the fuzz targets: a broken invariant stops the run at once, so libFuzzer keeps the
// input that broke it.
inline void require(bool holds)
{
    if (!holds)
        __builtin_trap();
}

// The fuzz input as an owned copy, the way the program holds a downloaded file's bytes.
inline QByteArray inputBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<int>(size));
}

// A read-only device over `bytes`, standing in for the local copy of a downloaded file.
inline void openForReading(QBuffer &buffer, const QByteArray &bytes)
{
    buffer.setData(bytes);
    require(buffer.open(QIODevice::ReadOnly));
}
