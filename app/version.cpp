/*
 * Joins three constants into VERSION during static initialisation, so no other file's static
 * initialiser may rely on it.
 */
#include "version.h"

namespace {
const char ReleaseNumber[] = "1.2.0";
const char BuildSeparator[] = "+";
const char BuildIdentifier[] = "4f50f2f4b1f0";
} // namespace

const QString VERSION = QString::fromLatin1(ReleaseNumber) + QString::fromLatin1(BuildSeparator)
                        + QString::fromLatin1(BuildIdentifier);
