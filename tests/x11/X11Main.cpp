// The test main of the X tier: its own X server and window manager, the xcb platform, 96 DPI (the
// windows' own), one QApplication.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "XServer.h"
#include "support/ScratchConfig.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The build lists the tests without a display.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

    std::string reason;
    if (!x11::StartServer(&reason)) {
        std::fprintf(stderr, "no X server for the tests: %s\n", reason.c_str());
        x11::StopServer();
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_FONT_DPI", "96");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    const auto config = UseScratchConfigFolder();
    // The tests answer Qt's own file dialog through its widgets; a desktop's own dialog (the
    // portal, the GTK theme a desktop may set) is another toolkit's, or another process.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // Never destroyed, as in the program, which ends without tearing Qt down.
    new QApplication(argc, argv);
    const int result = RUN_ALL_TESTS();
    x11::StopServer();
    if (config) config->remove();
    std::fflush(nullptr);
    std::_Exit(result);
}
