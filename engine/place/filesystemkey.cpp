/*
 * Folds composition and letter case, so "É" and "e" with a combining acute accent share one key.
 */
#include "filesystemkey.h"

QString fileSystemKey(const QString &path)
{
    return path.normalized(QString::NormalizationForm_C).toCaseFolded();
}

QString comparedForm(const QString &path, NameCase nameCase)
{
    return nameCase == NameCase::Ignored ? fileSystemKey(path) : path;
}
