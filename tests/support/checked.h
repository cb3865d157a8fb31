#pragma once

#include <QtTest>

// Helpers report their failures with QVERIFY, which only leaves the helper; this leaves the test.
#define CHECKED(call)                   \
    do {                                \
        call;                           \
        if (QTest::currentTestFailed()) \
            return;                     \
    } while (false)
