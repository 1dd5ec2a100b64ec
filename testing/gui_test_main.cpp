// main() of the window tests: a QApplication on the offscreen platform, with
// message boxes, file dialogs and URLs answered by the tests.
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/open_url.h"
#include "resources/resources.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // The tests measure and place windows: the Qt settings of the session
    // they are started from (a desktop's scale, font resolution, theme or
    // style) stay out. A test that wants a scale or a platform names it as
    // SORVANE_QT_SCALE_FACTOR or SORVANE_QT_QPA_PLATFORM, which is also the
    // way through Wine (it hands no QT_ variable of Linux to a Windows
    // program).
    for (const char* name :
         {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
          "QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_FONT_DPI",
          "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE"}) {
        qunsetenv(name);
    }
    for (const char* name : {"QPA_PLATFORM", "SCALE_FACTOR"}) {
        const QByteArray value = qgetenv(QByteArray("SORVANE_QT_") + name);
        if (!value.isEmpty()) {
            qputenv(QByteArray("QT_") + name, value);
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    sorvane::initResources();
    sorvane::platform::testing::answerMessageBoxes();
    sorvane::platform::testing::answerFileDialogs();
    sorvane::platform::testing::recordOpenedUrls();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
