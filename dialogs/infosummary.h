#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// Rules for the packages' information files, which come from the server.
namespace InfoSummary {

// An information file is a short text; a larger body is taken as no information at all, so that
// a broken or hostile server cannot fill the memory with an endless one.
inline constexpr qint64 MaximumFileBytes = 1024 * 1024;

// The body decoded as UTF-8, up to the first NUL byte.
QString decode(const QByteArray &body);

// The first line (split at line feeds) that is not empty once a trailing carriage return is
// removed, without that carriage return; empty when the text has no such line.
QString summaryOf(const QString &text);

// Only web and mail links are handed to the desktop; file: and custom schemes are not.
bool isOpenableLink(const QUrl &url);

} // namespace InfoSummary
