#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Entry names that are not valid UTF-8. Qt's directory listings leave such entries out without
// a word, so a tree walked with Qt alone would be published with files silently missing; the
// names are therefore read once more, as bytes, from the system.
namespace UndecodableNames {

// The raw names in `folder` that are not valid UTF-8; always empty where the system keeps
// names as Unicode already.
QList<QByteArray> in(const QString &folder);

// `name` with every byte outside printable ASCII written as \xNN.
QString escaped(const QByteArray &name);

} // namespace UndecodableNames
