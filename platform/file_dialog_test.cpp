#include "platform/file_dialog.h"

#include <gtest/gtest.h>

namespace sorvane::platform {
namespace {

TEST(FileDialog, ConvertsPipeFiltersToQtFilters) {
    EXPECT_EQ(qtFilterFromPipes("A|a;b|B|c"), "A (a b);;B (c)");
    EXPECT_EQ(qtFilterFromPipes(
                  "Executable Files (*.exe,*.com,*.bat)|*.exe;*.com;*.bat|All Files (*.*)|*.*"),
              "Executable Files (*.exe,*.com,*.bat) (*.exe *.com *.bat);;All Files (*.*) (*.*)");
    EXPECT_EQ(qtFilterFromPipes(""), "");
}

TEST(FileDialog, CancelIsReportedAsTheCancelCodeOnlyWhenAskedFor) {
    OpenFileOptions options;
    options.cancelError = true;
    testing::queueOpenFileAnswer(std::nullopt);
    EXPECT_EQ(showOpenFileDialog(nullptr, options).error, kCancelError);
    options.cancelError = false;
    EXPECT_EQ(showOpenFileDialog(nullptr, options).error, 0);
    testing::queueOpenFileAnswer(QStringLiteral("/usr/bin/less"));
    auto chosen = showOpenFileDialog(nullptr, options);
    EXPECT_EQ(chosen.error, 0);
    EXPECT_EQ(chosen.fileName, "/usr/bin/less");
}

} // namespace
} // namespace sorvane::platform
