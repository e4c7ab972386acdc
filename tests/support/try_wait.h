// SPDX-License-Identifier: GPL-3.0-or-later
// Waits for a condition while the event loop runs, then checks it, as
// QTRY_VERIFY_WITH_TIMEOUT and QTRY_COMPARE_WITH_TIMEOUT do. Qt 6.8's macros
// narrow the timeout from std::chrono's long to int inside their expansion,
// which -Wconversion reports at every use (Qt 6.4's take an int, Qt 6.11's
// keep the chrono type); QTest::qWaitFor takes the timeout as an int on
// every Qt 6.
#pragma once

#include <QTest>

// Waits up to timeoutMs for expr to hold, then QVERIFY(expr).
#define TRAMELO_TRY_VERIFY(expr, timeoutMs)                                                        \
    do {                                                                                           \
        (void)QTest::qWaitFor([&] { return static_cast<bool>(expr); }, timeoutMs);                 \
        QVERIFY(expr);                                                                             \
    } while (false)

// Waits up to timeoutMs for actual to equal expected, then QCOMPARE(actual, expected).
#define TRAMELO_TRY_COMPARE(actual, expected, timeoutMs)                                           \
    do {                                                                                           \
        (void)QTest::qWaitFor([&] { return (actual) == (expected); }, timeoutMs);                  \
        QCOMPARE(actual, expected);                                                                \
    } while (false)
