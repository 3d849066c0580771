#include <gtest/gtest.h>

#include <QApplication>

#include "ScratchConfig.h"

int main(int argc, char** argv)
{
    // Headless unless the caller asked for a display, and at 96 DPI, the windows' own, so pixels
    // are pixels.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    const auto config = UseScratchConfigFolder();
    ::testing::InitGoogleTest(&argc, argv);
    // The tests answer Qt's own file dialog through its widgets; a desktop's own dialog (the
    // portal, the GTK theme a desktop may set) is another toolkit's, or another process.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
