// main() of the window tests: a QApplication on the offscreen platform, with
// message boxes, file dialogs and URLs answered by the tests.
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/open_url.h"
#include "resources/resources.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Wine hands no QT_ variable of the Linux side to a Windows program (they
    // are meant for Linux's Qt): there the tests name them SORVANE_QT_....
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
