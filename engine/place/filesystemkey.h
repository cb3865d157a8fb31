#pragma once

#include <QString>

// The spelling under which a file system that ignores letter case and Unicode normalisation
// (FAT and exFAT everywhere, the usual ones of macOS and Windows) finds `path`: two paths with
// the same key are one file there. The publisher keeps such twins out of an index; the program
// compares by it on the targets that need it.
QString fileSystemKey(const QString &path);

// How the file system of a target tells two names apart.
enum class NameCase { Sensitive, Ignored };

// `path` in the form under which a file system of that kind tells it apart from other paths.
QString comparedForm(const QString &path, NameCase nameCase);
