// main() of the window tests: a QApplication on the offscreen platform, with
// message boxes, file dialogs and URLs answered by the tests.
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/open_url.h"
#include "resources/resources.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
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
