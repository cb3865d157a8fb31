#include "megabytes.h"

namespace {
// 2^-20 is exact in single precision, so the product rounds exactly as the table always has.
constexpr float BytesToMegabytes = 1.0f / 1048576.0f;
} // namespace

QString megabyteText(float bytes)
{
    const float megabytes = bytes * BytesToMegabytes;
    // QString::asprintf formats numbers itself, so the decimal point is "." whatever the C locale.
    return QString::asprintf("%10.2f", static_cast<double>(megabytes));
}

QString megabyteText(qint64 bytes)
{
    return megabyteText(static_cast<float>(bytes));
}

QString megabyteFigure(qint64 bytes)
{
    return megabyteText(bytes).trimmed();
}
