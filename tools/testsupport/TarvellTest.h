#pragma once

#include "TestRoot.h"

#include <QtTest>

// Test main for every Tarvell test executable: headless, and inside a temporary
// instrument root so that no test sees another's files or the host's devices.
#define TARVELL_TEST_MAIN_IMPL(TestObject, AppClass)                                                       \
    int main(int argc, char** argv)                                                                         \
    {                                                                                                       \
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))                                                  \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                        \
        TestRoot root;                                                                                      \
        if (!root.IsValid())                                                                                \
            return 2;                                                                                       \
        QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);                                              \
        AppClass app(argc, argv);                                                                           \
        TestObject test;                                                                                    \
        QTEST_SET_MAIN_SOURCE_PATH                                                                          \
        return QTest::qExec(&test, argc, argv);                                                             \
    }

// For tests without widgets or fonts.
#define TARVELL_TEST_MAIN(TestObject) TARVELL_TEST_MAIN_IMPL(TestObject, QCoreApplication)
// For tests that paint or use the GUI.
#define TARVELL_GUI_TEST_MAIN(TestObject) TARVELL_TEST_MAIN_IMPL(TestObject, QApplication)
