/*
 * Tests the unmixed cases first, so every mixture falls through to 1: up-to-date plus missing
 * files give OutOfDate, not Missing.
 */
#include "packagecode.h"

namespace PackageCode {

int fromFileResults(bool someUpToDate, bool someOutOfDate, bool someMissing)
{
    if (!someUpToDate && !someOutOfDate && !someMissing)
        return NotExamined;
    if (someUpToDate && !someOutOfDate && !someMissing)
        return UpToDate;
    if (someMissing && !someUpToDate && !someOutOfDate)
        return Missing;
    return OutOfDate;
}

} // namespace PackageCode
