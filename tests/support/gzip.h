#pragma once

#include <QByteArray>

// Bodies as a server that compresses them sends them: one gzip member, made by the system's own
// gzip (without name or time, so the same bytes give the same member), not by the program's code.
namespace Gzip {

// Empty when gzip could not be run.
QByteArray compressed(const QByteArray &data);

} // namespace Gzip
