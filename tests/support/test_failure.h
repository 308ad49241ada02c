#pragma once

// How a shared test helper fails the running test: GoogleTest's ADD_FAILURE,
// or QtTest's failure for the tests of the desktop program, which define
// VANDRILO_QT_TEST before including the helpers.

#include <string>

#ifdef VANDRILO_QT_TEST
#include <QTest>
#else
#include <gtest/gtest.h>
#endif

namespace vandrilo::testing {

inline void FailTest(const std::string& what)
{
#ifdef VANDRILO_QT_TEST
    QTest::qFail(what.c_str(), __FILE__, __LINE__);
#else
    ADD_FAILURE() << what;
#endif
}

} // namespace vandrilo::testing
