#pragma once

#include <QString>

#include <memory>

class QTemporaryFile;

// Puts a finished temporary file in its place.
namespace TemporaryPlacing {

// Renames `file` over `target` in one step, so that a reader sees the old file or the new one;
// the temporary file is gone afterwards, whether it took its place or not. Empty when it is in
// place, otherwise why not.
QString renameOver(std::unique_ptr<QTemporaryFile> file, const QString &target);

} // namespace TemporaryPlacing
