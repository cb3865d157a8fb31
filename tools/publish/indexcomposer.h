#pragma once

#include "package.h"

#include <QByteArray>
#include <QStringList>
#include <QVector>

// The bytes of the two files the program downloads, in its line grammar: UTF-8, LF line ends,
// fields joined by "%". Nothing in them depends on the time or the machine, so the same tree
// always gives the same bytes.
namespace IndexComposer {

// A header line, then per package its package line
//   11%<name>%<bytes of its files>%<number of its files>%<version>%<detail>%
// followed by one line per file
//   10%<relative path>%<bytes>%<md5>%
// The closing "%" keeps the line end out of the last field for readers that keep it.
QByteArray index(const QVector<Package> &packages);

// One line "<n>%<relative path>%" per path, n counting from 1 (a 0 would start a header line).
// No paths give an empty file.
QByteArray deleteIndex(const QStringList &removedPaths);

} // namespace IndexComposer
