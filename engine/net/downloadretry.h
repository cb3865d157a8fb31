#pragma once

#include <QByteArray>
#include <QDateTime>
#include <chrono>
#include <optional>

class NetReply;

// When a failed download is tried again, and after how long.
namespace DownloadRetry {

enum class Kind {
    Final,     // another try would get the same answer
    Transient, // no connection, a cut or stalled transfer, 408, 429, 500, 502, 503, 504
    Mismatch,  // a whole body whose size or checksum is not the listed one
};

inline constexpr int TransientRetries = 3;
inline constexpr int MismatchRetries = 1;
// Longer waits than this are not what one update run waits for.
inline constexpr std::chrono::seconds LongestRetryAfter{60};

// How a reply that did not succeed failed.
Kind classify(const NetReply *reply);
bool isTransientStatus(int httpStatus);

// The wait before retry number `retry` (1 for the first): 1 s, 2 s, 4 s, or what the answer's
// Retry-After asks for when that is no more than LongestRetryAfter.
std::chrono::milliseconds delayBefore(int retry, const NetReply *reply);
// Seconds from a Retry-After value: a number of seconds or an HTTP date.
std::optional<std::chrono::seconds> retryAfter(const QByteArray &value, const QDateTime &now);

// The length of "one second" of the waits above; tests shorten it.
std::chrono::milliseconds backoffUnit();
void setBackoffUnit(std::chrono::milliseconds unit);

} // namespace DownloadRetry
