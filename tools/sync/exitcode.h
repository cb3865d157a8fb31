#pragma once

// What vireo-sync tells the script or timer that ran it; the man page lists the same numbers.
namespace ExitCode {

inline constexpr int Done = 0;
inline constexpr int FilesFailed = 1;
inline constexpr int UsageError = 2;
inline constexpr int ServerUnusable = 3;
inline constexpr int SomethingToDownload = 10;

} // namespace ExitCode
