/*
 * Starts Qt on the offscreen platform, so no display is needed, and then runs the GoogleTest
 * tests.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "controls.h"
#include "dialogs.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    apply_program_font();
    load_qt_translations();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
