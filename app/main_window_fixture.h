// The main window's test fixture, shared by the tests of its design, options
// and sort boxes (main_window_test.cpp) and of its commands
// (main_window_commands_test.cpp).
#pragma once

#include "app/main_window.h"
#include "app/test_window.h"
#include "engine/listing_options.h"
#include "platform/process.h"

#include <QAbstractButton>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

namespace sorvane::test {

// Clicks a check box or option button on its indicator, where every such
// button reacts whatever the length of its caption.
inline void clickIndicator(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

class MainWindowTest : public WindowTest {
protected:
    // The real interpreter beside the program, so that listings are made.
    void installInterpreter() {
        std::filesystem::copy_file(std::filesystem::path(SORVANE_BIN_DIR) /
                                       platform::interpreterFileName(),
                                   programDir / platform::interpreterFileName());
    }
    // A program that only records that it was started, standing in for the
    // interpreter where a script must not really print.
    void installRecorder() {
        std::filesystem::copy_file(RECORD_ARGS_PATH, programDir / platform::interpreterFileName());
    }
    std::string listingFile() const { return (programDir / "PrintDirectory.txt").string(); }

    std::vector<std::string> sortTexts() const {
        std::vector<std::string> texts;
        for (const SortKeyInfo& info : kSortKeys) {
            texts.push_back(window->sortBox(info.key)->text().toStdString());
        }
        return texts;
    }
};

} // namespace sorvane::test
