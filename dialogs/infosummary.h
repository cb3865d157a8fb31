#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// Rules for the packages' information files, which come from the server.
namespace InfoSummary {

// The body decoded as UTF-8, up to the first NUL byte.
QString decode(const QByteArray &body);

// The first line (split at line feeds) that is not empty once a trailing carriage return is
// removed, without that carriage return; empty when the text has no such line.
QString summaryOf(const QString &text);

// Only web and mail links are handed to the desktop; file: and custom schemes are not.
bool isOpenableLink(const QUrl &url);

} // namespace InfoSummary
