#pragma once

#include <QString>
#include <memory>

// An MD5 digest fed piece by piece, so that a download can be checked while it arrives instead
// of being read back from disk afterwards.
class Md5Digest
{
public:
    Md5Digest();
    ~Md5Digest();
    Md5Digest(const Md5Digest &) = delete;
    Md5Digest &operator=(const Md5Digest &) = delete;

    // Starts a new digest; false when the digest machinery is unavailable.
    bool reset();
    bool add(const char *data, qint64 size);
    // Lower-case hexadecimal digest of everything added since reset(); empty on failure.
    QString hexDigest();

private:
    struct Context;
    std::unique_ptr<Context> context;
};
