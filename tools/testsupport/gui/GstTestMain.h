#pragma once

#include "TarvellTest.h"

#include <QApplication>
#include <QGlib/Error>
#include <QGst/Init>

// Test main for tests that run the camera preview's GStreamer pipelines: the GUI test
// main, with GStreamer set up once before the tests and cleaned up once after the test
// object, and every pipeline it made, is gone.
#define TARVELL_GST_GUI_TEST_MAIN(TestObject)                                                                    \
    int main(int argc, char** argv)                                                                               \
    {                                                                                                             \
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))                                                        \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                              \
        TestRoot root;                                                                                            \
        if (!root.IsValid())                                                                                      \
            return 2;                                                                                             \
        QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);                                                    \
        QApplication app(argc, argv);                                                                             \
        try {                                                                                                     \
            QGst::init();                                                                                         \
        } catch (const QGlib::Error& error) {                                                                     \
            qWarning("GStreamer cannot be initialised: %s", error.what());                                        \
            return 2;                                                                                             \
        }                                                                                                         \
        int result;                                                                                               \
        {                                                                                                         \
            TestObject test;                                                                                      \
            QTEST_SET_MAIN_SOURCE_PATH                                                                            \
            result = QTest::qExec(&test, argc, argv);                                                             \
        }                                                                                                         \
        QGst::cleanup();                                                                                          \
        return result;                                                                                            \
    }
