#pragma once

// Results of examining one installed file, and the code of a package made from them.
namespace PackageCode {

inline constexpr int UpToDate = 0;
inline constexpr int OutOfDate = 1;
inline constexpr int Missing = -1;
inline constexpr int NotExamined = -999;

// The package code from what its files turned out to be: 0 when some are up to date and none
// differ or are missing, -1 when all are missing, -999 when it has no files, 1 otherwise.
int fromFileResults(bool someUpToDate, bool someOutOfDate, bool someMissing);

} // namespace PackageCode
