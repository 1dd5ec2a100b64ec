// A main window for the window tests, started the way the program starts it:
// in a temporary program folder, on a temporary directory to list.
#pragma once

#include "app/main_module.h"
#include "app/main_window.h"
#include "platform/message_box.h"
#include "platform/open_url.h"
#include "platform/program_directory.h"
#include "testing/test_support.h"
#include "viewer/viewer_dialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace sorvane::test {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setProgramDirectoryForTesting(programDir.str());
        Main::startDirectory = listedDir.str();
        platform::testing::takeShownMessages();
        platform::testing::takeOpenedUrls();
        window = std::make_unique<frmSorvane>();
        window->Form_Load();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override {
        window.reset();
        Main::startDirectory.clear();
        // What the window started writes into the program folder.
        waitForChildProcesses();
    }

    frmViewerSpec& viewer() { return *window->viewerSpec(); }

    // Replaces the text of a line edit as the user would: select all, type.
    static void typeInto(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty()) {
            QTest::keyClick(edit, Qt::Key_Delete);
        } else {
            QTest::keyClicks(edit, text);
        }
    }
    void typeViewer(const QString& text) {
        typeInto(viewer().comboSpecifyViewer->lineEdit(), text);
    }

    std::string scriptText() const { return readFile(programDir / "SoRvAnE.bat"); }

    TempDir programDir;
    TempDir listedDir;
    std::unique_ptr<frmSorvane> window;
};

} // namespace sorvane::test
