#pragma once

#include <QString>

// How the gzip twin of a published file is named: "<file>.gz" beside the file, which is where
// web servers look for one to send to clients that accept gzip (nginx's gzip_static, Apache's
// rewrite rules for precompressed files).
namespace TwinNames {

// "<name>.gz"
QString twinOf(const QString &name);
// The name of the file whose twin `name` would be; empty when `name` does not end in ".gz".
QString sourceOf(const QString &name);

// Where a twin is written before it is renamed into place, as a QTemporaryFile template.
QString temporaryTemplateFor(const QString &twinPath);
// True for a file name that `temporaryTemplateFor` gives: one left behind when writing a twin
// was interrupted (the tool stopped by a signal, the machine going down).
bool isInterruptedTwin(const QString &name);

} // namespace TwinNames
