// Listings made one after another as fast as the window allows: each script
// is whole when it is started, each listing the interpreter writes is whole,
// and the window answers throughout.
#include "app/test_window.h"
#include "platform/process.h"
#include "platform/windows_text.h"

#include <QApplication>
#include <QPushButton>
#include <regex>
#ifdef _WIN32
#include <tlhelp32.h> // after windows.h, which windows_text.h includes
#endif

namespace sorvane {
namespace {

#ifdef _WIN32
// How many processes run the given program now.
int runningCopiesOf(const std::string& program) {
    const std::wstring wanted = std::filesystem::path(program).wstring();
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (!process) {
            continue;
        }
        wchar_t path[4096];
        DWORD size = sizeof path / sizeof path[0];
        if (QueryFullProcessImageNameW(process, 0, path, &size) &&
            _wcsicmp(path, wanted.c_str()) == 0) {
            ++count;
        }
        CloseHandle(process);
    }
    CloseHandle(snapshot);
    return count;
}

// A viewer that opens nothing: a console program that shows the file's
// attributes and ends.
const char* const kQuietViewer = "attrib";
#else
// How many processes run the given program now, read from /proc.
int runningCopiesOf(const std::string& program) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string cmdline = test::readFile(entry.path() / "cmdline");
        if (cmdline.compare(0, program.size() + 1, program + '\0') == 0) {
            ++count;
        }
    }
    return count;
}

// A viewer that opens nothing.
const char* const kQuietViewer = "true";
#endif

class RepeatedListingTest : public test::WindowTest {};

TEST_F(RepeatedListingTest, FiftyListingsInARow) {
    std::filesystem::copy_file(std::filesystem::path(SORVANE_BIN_DIR) /
                                   platform::interpreterFileName(),
                               programDir / platform::interpreterFileName());
    for (int i = 0; i < 300; ++i) {
        test::writeFile(listedDir / ("file" + std::to_string(i) + ".txt"), std::string(i, 'x'));
    }
    viewer().viewerList().setCurrentText(kQuietViewer);

    const std::string listing = (programDir / "PrintDirectory.txt").string();
    const std::string expectedScript = "dir \"" + listedDir.str() + "\" /O:G  /V /L   > \"" +
                                       listing + "\"\r\nstart " + kQuietViewer + " \"" + listing +
                                       "\"\r\n";
    for (int i = 0; i < 50; ++i) {
        window->textDirectory->setFocus();
        QTest::keyClick(window->textDirectory, Qt::Key_Return);
        ASSERT_EQ(scriptText(), expectedScript) << "listing " << i;
        // The window still takes input between the listings.
        QApplication::processEvents();
        ASSERT_TRUE(window->isVisible());
    }
    EXPECT_TRUE(platform::testing::takeShownMessages().empty());

    // Once every interpreter has finished, whichever wrote last, the file is
    // one whole listing: the heading, all 300 files, the summary lines, and
    // no temporary file is left behind.
    const std::string interpreter = (programDir / platform::interpreterFileName()).string();
    auto finished = [&] { return runningCopiesOf(interpreter) == 0; };
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!finished() && std::chrono::steady_clock::now() < until) {
        QTest::qWait(20);
    }
    ASSERT_TRUE(finished());
    for (const auto& entry : std::filesystem::directory_iterator(programDir.path())) {
        EXPECT_EQ(entry.path().filename().string().rfind("PrintDirectory.txt.", 0),
                  std::string::npos)
            << entry.path();
    }
    const std::string text = test::readFile(listing);
    EXPECT_EQ(text.find(" Directory of "), text.rfind(" Directory of "));
    const std::regex fileLine("file[0-9]+\\.txt\r?\n");
    std::ptrdiff_t files = std::distance(std::sregex_iterator(text.begin(), text.end(), fileLine),
                                         std::sregex_iterator());
    EXPECT_EQ(files, 300);
    EXPECT_NE(text.find("300 File(s)"), std::string::npos) << text.substr(text.size() - 200);
    EXPECT_NE(text.find("Dir(s)"), std::string::npos);
}

} // namespace
} // namespace sorvane
