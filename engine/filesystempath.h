#pragma once

#include <QString>

#include <filesystem>

// A path as the system's own file functions take it. Qt's names are Unicode and the system's
// are not always: on Linux they are bytes in the locale's encoding, on Windows UTF-16, where a
// narrow name would be taken through the ANSI code page (losing what it cannot show) and a path
// longer than 260 characters would be refused. Everything that calls std::filesystem or the
// system's functions directly goes through here instead of QFile::encodeName.
namespace FileSystemPath {

// On Windows an absolute path with backslashes and the "\\?\" prefix, which lifts the length
// limit and hands the name to the file system as it is.
std::filesystem::path of(const QString &path);

} // namespace FileSystemPath
