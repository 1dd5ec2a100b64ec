// The settings file with the real window: saved by "&OK", restored by the
// next start, and what the start-up does with arguments and damaged files.
#include "app/main_module.h"
#include "app/main_window.h"
#include "app/start_directory.h"
#include "engine/dir_command.h"
#include "platform/message_box.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/program_directory.h"
#include "platform/windows_text.h"
#include "settings/settings.h"
#include "testing/test_support.h"
#include "viewer/viewer_dialog.h"
#include "viewer/viewer_list.h"
#include "widgets/widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#ifndef _WIN32
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#endif

namespace sorvane {
namespace {

using platform::testing::takeShownMessages;

// Twenty lines, each ended by CR LF, for untouched options: five empty sort boxes, twelve check
// values, then True and False for the View and Print buttons, and the number of the selected
// viewer. Tests edit copies by searching for "True", "False" or the last " 0 ", so a change in the
// layout or the defaults also moves what those searches hit.
const std::string kDefaultFile =
    "\r\n\r\n\r\n\r\n\r\n"
    " 1 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 1 \r\n 0 \r\n 0 \r\n"
    " 1 \r\n 0 \r\nTrue\r\nFalse\r\n 0 \r\n";

// Passes the window's options together with the shared click count, which lives in Main and not in
// the window. The result therefore depends on the latest state of that count, whichever window
// changed it.
std::string buildSortSwitchFor(const frmSorvane& window) {
    return buildSortSwitch(window.readOptions(), Main::sortPriorityCount);
}

// Runs the real window against a temporary program folder, with a recording program standing in
// for the interpreter. The program folder, the start directory, the click count and the shown
// messages are process-wide, so the fixture sets or clears them around each test.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setProgramDirectoryForTesting(programDir.str());
        std::filesystem::copy_file(RECORD_ARGS_PATH, programDir / platform::interpreterFileName());
        // Throws away messages left by an earlier test, so that the counts checked later hold this
        // test's own.
        takeShownMessages();
        // The count outlives a window. Without this, the first click in a new test would continue
        // the numbering of the test before.
        Main::sortPriorityCount = 0;
    }
    void TearDown() override {
        Main::startDirectory.clear();
        // Child processes may still be using the program folder. They must end before the fixture
        // is destroyed, because the TempDir members go with it.
        test::waitForChildProcesses();
    }

    // Starts the program the way main() does, on the given argument text.
    std::unique_ptr<frmSorvane> start(const std::string& argument) {
        // Set before the window is made and loaded, since the start-up takes its directory from
        // here. An empty text leads to the current directory, as NoArgumentAndNoSettingsFile
        // checks.
        Main::startDirectory = argument;
        auto window = std::make_unique<frmSorvane>();
        window->Form_Load();
        return window;
    }
    std::unique_ptr<frmSorvane> start() { return start(listedDir.str()); }

    std::filesystem::path iniPath() const { return programDir / "sorvane.ini"; }
    std::string ini() const { return test::readFile(iniPath()); }
    void writeIni(const std::string& text) const { test::writeFile(iniPath(), text); }

    // Gives the texts in the order of kSortKeys, which is not the order of the lines in the file:
    // the third line, Date and Time, comes fourth here, and Size comes third.
    static std::vector<std::string> sortTexts(const frmSorvane& w) {
        std::vector<std::string> texts;
        for (const auto& key : kSortKeys) {
            texts.push_back(w.sortBox(key.key)->text().toStdString());
        }
        return texts;
    }

    test::TempDir programDir;
    test::TempDir listedDir;
};

// A viewer named by its full path, the system's way.
#ifdef _WIN32
const char* const kFullPathViewer = "C:\\bin\\less";
#else
// The caption of the View button shows just the last part of such a path, here "less", while the
// viewer list keeps the whole text.
const char* const kFullPathViewer = "/usr/bin/less";
#endif

TEST_F(SettingsTest, OkSavesTheDefaultOptionsAsTwentyLines) {
    auto window = start();
    window->commandOK_Click();
    EXPECT_EQ(ini(), kDefaultFile);
    EXPECT_TRUE(takeShownMessages().empty());
    // The listing itself was made after the save.
    EXPECT_TRUE(std::filesystem::exists(programDir / "SoRvAnE.bat"));
}

// Sets options away from their defaults, saves, destroys the window and starts a second one from
// the file. The values compared afterwards are copied out before the first window goes.
TEST_F(SettingsTest, EveryOptionSurvivesClosingAndStartingAgain) {
    auto window = start();
    QTest::mouseClick(window->textSize, Qt::LeftButton);
    QTest::mouseClick(window->textDateLastAccessed, Qt::LeftButton);
    window->checkReverseSort->setChecked(true);
    window->checkHiddenFiles->setChecked(true);
    // setChecked can give on or off alone; the third state, 2 for greyed, needs this call.
    platform::setCheckState(window->checkSystemFiles, 2);
    window->checkIncludeSubfolders->setChecked(true);
    window->checkVerbose->setChecked(false);
    window->checkGroupDirectoriesFirst->setChecked(false);
    window->optionPrintWithoutViewing->setChecked(true);
    ViewerList& viewers = window->viewerSpec()->viewerList();
    viewers.setCurrentText(kFullPathViewer);
    viewers.applyTypedViewer();
    viewers.setCurrentText("/opt/my tools/view -n");
    viewers.applyTypedViewer();
    // The list begins with four built-in entries, 0 to 3, so the two typed viewers are 4 and 5.
    // Going back to 4 shows that the stored number decides the selection, and not the viewer typed
    // last.
    viewers.select(4);
    window->commandOK_Click();
    takeShownMessages();
    const std::string saved = ini();
    const ListingOptions before = window->readOptions();
    window.reset();

    auto again = start();
    const ListingOptions after = again->readOptions();
    // Size was clicked first and Date Last Accessed second, hence "1" in the third place and "2"
    // in the fifth. The restored texts have no leading space, unlike the " 3" that a click writes
    // below.
    EXPECT_EQ(sortTexts(*again), (std::vector<std::string>{"", "", "1", "", "2"}));
    EXPECT_EQ(after.checkReverseSort, before.checkReverseSort);
    EXPECT_EQ(after.checkHiddenFiles, 1);
    EXPECT_EQ(after.checkSystemFiles, 2);
    EXPECT_EQ(after.checkIncludeSubfolders, 1);
    EXPECT_EQ(after.checkVerbose, 0);
    EXPECT_EQ(after.checkGroupDirectoriesFirst, 0);
    EXPECT_FALSE(again->optionView->isChecked());
    EXPECT_TRUE(again->optionPrintWithoutViewing->isChecked());
    const ViewerList& restored = again->viewerSpec()->viewerList();
    EXPECT_EQ(restored.count(), 6);
    EXPECT_EQ(restored.entry(5), "/opt/my tools/view -n");
    EXPECT_EQ(restored.selectedIndex(), 4);
    EXPECT_EQ(restored.currentText(), kFullPathViewer);
    EXPECT_EQ(again->optionView->text(), "&View with less");

    // The restored order is the one the next listing uses, and the next
    // click continues the numbering.
    EXPECT_EQ(Main::sortPriorityCount, 2);
    // The minus comes from the reverse sort, then S for Size and A for Date Last Accessed in the
    // order of the clicks. There is no G, because grouping directories first was switched off.
    EXPECT_EQ(buildSortSwitchFor(*again), "/O:-SA   ");
    QTest::mouseClick(again->textName, Qt::LeftButton);
    EXPECT_EQ(again->textName->text(), " 3");

    // Saving the restored window writes the same file, but for the new click.
    again->Reset();
    QTest::mouseClick(again->textSize, Qt::LeftButton);
    QTest::mouseClick(again->textDateLastAccessed, Qt::LeftButton);
    again->commandOK_Click();
    takeShownMessages();
    EXPECT_EQ(ini(), saved);
}

// Reading is line by line and stops at the first check value it can't use, without undoing what
// was applied before. The 1 on the ninth line, after the 3, is therefore not looked at.
TEST_F(SettingsTest, HandMadeFilesApplyWhatTheyCan) {
    // Name 2, Extension empty, Date and Time 1; then a check value of 3 stops
    // the reading: grouping off and archive on stay applied, the rest keep
    // their design values.
    writeIni(" 2\r\n\r\n1\r\n\r\n\r\n 0 \r\n 1 \r\n 3 \r\n 1 \r\n");
    auto window = start();
    EXPECT_EQ(sortTexts(*window), (std::vector<std::string>{"2", "", "", "1", ""}));
    EXPECT_EQ(frmSorvane::sortBoxColor(window->textName), QColor(Qt::white));
    EXPECT_EQ(frmSorvane::sortBoxColor(window->textExtension), Main::unsetSortColor);
    EXPECT_EQ(window->readOptions().checkGroupDirectoriesFirst, 0);
    EXPECT_EQ(window->readOptions().checkArchiveReadyFiles, 1);
    EXPECT_EQ(window->readOptions().checkDirectories, 0);
    EXPECT_EQ(window->readOptions().checkReadOnlyFiles, 0);
    EXPECT_EQ(window->readOptions().checkVerbose, 1);
    // Two boxes hold a number, 1 and 2, so the next click would be the third.
    EXPECT_EQ(Main::sortPriorityCount, 2);
    EXPECT_TRUE(takeShownMessages().empty());
}

// The word must match "True" exactly. With "true" for View and "False" for Print neither button is
// on, and readOptions reports that the listing is not to be viewed.
TEST_F(SettingsTest, LowerCaseTrueIsFalseAndTheListingPrints) {
    std::string file = kDefaultFile;
    file.replace(file.find("True"), 4, "true");
    writeIni(file);
    auto window = start();
    EXPECT_FALSE(window->optionView->isChecked());
    EXPECT_FALSE(window->optionPrintWithoutViewing->isChecked());
    EXPECT_FALSE(window->readOptions().optionView);
}

// Both option buttons stored as on: they are one group, and the second one
// set (Print) wins, in the window and in the file written back.
TEST_F(SettingsTest, BothOptionButtonsStoredOnPrintWins) {
    // The default file already has True for View, so turning its single "False" into "True" makes
    // both lines say on.
    std::string file = kDefaultFile;
    file.replace(file.find("False"), 5, "True");
    writeIni(file);
    auto window = start();
    EXPECT_FALSE(window->optionView->isChecked());
    EXPECT_TRUE(window->optionPrintWithoutViewing->isChecked());
    window->commandOK_Click();
    takeShownMessages();
    EXPECT_NE(ini().find("\r\nFalse\r\nTrue\r\n"), std::string::npos) << ini();
}

// A box restored greyed comes back greyed by clicking: greyed, on, off,
// greyed; one restored on or off cycles between those two.
TEST_F(SettingsTest, AGreyedBoxComesBackGreyedByClicking) {
    std::string file = kDefaultFile;
    // The seventh line, a check box that is off by default, becomes greyed.
    std::size_t at = 0;
    // Steps over six line ends; adding 2 passes the CR LF, so the position ends at the start of
    // the seventh line. The check below stops the test if the default there is no longer " 0 ",
    // and the replacement has the same length.
    for (int line = 0; line < 6; ++line) {
        at = file.find("\r\n", at) + 2;
    }
    ASSERT_EQ(file.substr(at, 3), " 0 ");
    file.replace(at, 3, " 2 ");
    writeIni(file);
    auto window = start();
    QCheckBox* greyed = nullptr;
    // Looks for the box by its state instead of by name, so the test does not depend on which
    // option the seventh line stands for. The other boxes are restored as 0 or 1, so there is one
    // match.
    for (QCheckBox* box : window->findChildren<QCheckBox*>()) {
        if (platform::checkState(box) == 2) {
            greyed = box;
        }
    }
    ASSERT_NE(greyed, nullptr);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    std::vector<int> states;
    for (int click = 0; click < 4; ++click) {
        // Clicks near the left edge, at half height, where the box itself is drawn. The default
        // place is the centre of the widget, which can lie beyond the label and then toggles
        // nothing.
        QTest::mouseClick(greyed, Qt::LeftButton, {}, QPoint(6, greyed->height() / 2));
        states.push_back(platform::checkState(greyed));
    }
    EXPECT_EQ(states, (std::vector<int>{1, 0, 2, 1})) << greyed->objectName().toStdString();
    std::vector<int> plain;
    for (int click = 0; click < 3; ++click) {
        QTest::mouseClick(window->checkVerbose, Qt::LeftButton, {},
                          QPoint(6, window->checkVerbose->height() / 2));
        plain.push_back(platform::checkState(window->checkVerbose));
    }
    // Verbose starts as on, so three clicks give off, on, off. Having no greyed state in its cycle
    // is what sets it apart from the box above.
    EXPECT_EQ(plain, (std::vector<int>{0, 1, 0}));
}

// The stored number counts the four built-in viewers first and then the user's own. Blank lines
// among the viewers are skipped and spaces around a name are cut, so in the first case "less"
// becomes 4 and VIEW.EXE 5, six in all. Numbers outside the list, 9 or -1, fall back to entry 0.
TEST_F(SettingsTest, StoredViewerIndexes) {
    // Cuts off the twentieth line, the viewer's number, so that each case can put its own number
    // and viewers in its place.
    const std::string head = kDefaultFile.substr(0, kDefaultFile.rfind(" 0 \r\n"));
    struct Case {
        std::string index;
        std::string viewers;
        int selected;
        const char* caption;
    } cases[] = {
        {" 5 ", "  less  \r\n\r\n   \r\nC:\\TOOLS\\VIEW.EXE\r\n", 5, "&View with VIEW.EXE"},
        {" 4 ", "  less  \r\n", 4, "&View with less"},
        {" 9 ", "less\r\n", 0, "&View with notepad.exe"},
        {"-1 ", "less\r\n", 0, "&View with notepad.exe"},
        {" 2 ", "", 2, "&View with edit.com"},
    };
    for (const auto& c : cases) {
        writeIni(head + c.index + "\r\n" + c.viewers);
        auto window = start();
        const ViewerList& viewers = window->viewerSpec()->viewerList();
        EXPECT_EQ(viewers.selectedIndex(), c.selected) << c.index;
        EXPECT_EQ(window->optionView->text().toStdString(), c.caption) << c.index;
        if (c.selected == 5) {
            EXPECT_EQ(viewers.entry(4), "less");
            EXPECT_EQ(viewers.count(), 6);
        }
    }
}

// A stored viewer name of 32,000 characters, and one of 8 MB: the window
// opens and paints, the View caption shortened to its place.
TEST_F(SettingsTest, AViewerNameOfMegabytesOpensAndPaints) {
    const std::string head = kDefaultFile.substr(0, kDefaultFile.rfind(" 0 \r\n"));
    for (std::size_t length : {std::size_t(32000), std::size_t(8) << 20}) {
        writeIni(head + " 4 \r\n" + std::string(length, 'v') + "\r\n");
        auto window = start();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_FALSE(window->grab().isNull());
        auto* view = qobject_cast<platform::ElidingRadioButton*>(window->optionView);
        ASSERT_NE(view, nullptr);
        // The button's text keeps the full name; the shortening concerns what is painted. Code
        // that reads the text still gets the megabytes.
        EXPECT_EQ(static_cast<std::size_t>(view->text().size()),
                  std::string("&View with ").size() + length);
        ASSERT_TRUE(view->isShortened());
        const QString shown = view->shownText();
        EXPECT_TRUE(shown.startsWith(QStringLiteral("&View with "))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        EXPECT_LE(view->sizeHintFor(shown).width(), view->width());
        // Takes the ellipsis off, adds one more "v" and puts the ellipsis back. That text must be
        // too wide, which proves that the shortened one is the longest that fits.
        EXPECT_GT(view->sizeHintFor(shown.chopped(1) + QStringLiteral("v\u2026")).width(),
                  view->width())
            << "shortened no more than needed";
    }
}

TEST_F(SettingsTest, StartDirectoryFromTheArgument) {
    // The first element is the program's name and is left out; the others are joined by one space,
    // which puts together a path that was split at its blank. With a count of 1 there is nothing
    // to join.
    const char* argv[] = {"sorvane", "/home/u/My", "Documents"};
    EXPECT_EQ(argumentText(3, argv), "/home/u/My Documents");
    EXPECT_EQ(argumentText(1, argv), "");
    struct Case {
        std::string argument;
        std::string directory;
    } cases[] = {
        {"C:\\TEMP", "C:\\TEMP"},
        {"   /srv/data  ", "/srv/data"},
        {"\"/home/u/Tom & Jerry\"", "/home/u/Tom & Jerry"},
        {"  \"/srv/a b\"  ", "/srv/a b"},
        {"\"\"/srv\"\"", "\"/srv\""},     // only one pair goes
        {"/srv/\"x\"/y", "/srv/\"x\"/y"}, // quotes inside stay (and are refused when listing)
        {"\"", "\""},
    };
    // Outer spaces go first, then one pair of quotes around the whole text. A lone quote is both
    // the first and the last character but not a pair, so it stays. The window must show the same
    // text in its box and in its title.
    for (const auto& c : cases) {
        EXPECT_EQ(directoryTextFor(c.argument), c.directory) << c.argument;
        auto window = start(c.argument);
        EXPECT_EQ(window->textDirectory->text().toStdString(), c.directory) << c.argument;
        EXPECT_EQ(window->windowTitle().toStdString(), "Sorvane - " + c.directory);
    }
}

TEST_F(SettingsTest, NoArgumentAndNoSettingsFile) {
    auto window = start("");
    EXPECT_EQ(window->textDirectory->text().toStdString(), platform::currentDirectory());
    EXPECT_EQ(window->optionView->text(), "&View with notepad.exe");
    EXPECT_EQ(sortTexts(*window), std::vector<std::string>(5, ""));
    const ListingOptions o = window->readOptions();
    // A default-constructed ListingOptions holds the design values, so the test follows them when
    // a default changes.
    const ListingOptions design;
    EXPECT_EQ(o.checkVerbose, design.checkVerbose);
    EXPECT_EQ(o.checkLowercase, design.checkLowercase);
    EXPECT_EQ(o.checkGroupDirectoriesFirst, design.checkGroupDirectoriesFirst);
    EXPECT_EQ(o.checkHiddenFiles, design.checkHiddenFiles);
    EXPECT_TRUE(o.optionView);
    EXPECT_EQ(window->viewerSpec()->viewerList().selectedIndex(), 0);
}

TEST_F(SettingsTest, AnUnwritableProgramFolderIsReportedAndTheListingStillRuns) {
    auto window = start();
    // A settings file that is a folder cannot be replaced.
    std::filesystem::create_directory(iniPath());
    // Saving comes before the listing and its failure doesn't stop it: one message is shown and
    // the script is still written.
    window->commandOK_Click();
    auto shown = takeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Sorvane by Kestrum");
    EXPECT_TRUE(shown[0].text.contains(QString::fromStdString(iniPath().string())));
#ifdef _WIN32
    const QString reason =
        QString::fromStdString(platform::win::lastErrorText(ERROR_ACCESS_DENIED));
#else
    const QString reason = QStringLiteral("Is a directory");
#endif
    EXPECT_TRUE(shown[0].text.contains(reason)) << shown[0].text.toStdString();
    EXPECT_TRUE(std::filesystem::exists(programDir / "SoRvAnE.bat"));
    EXPECT_TRUE(std::filesystem::is_directory(iniPath()));
    // And it is read as no settings at all.
    auto again = start();
    EXPECT_EQ(again->readOptions().checkVerbose, 1);

    // A program folder that is gone: both failures are told, nothing crashes,
    // and no half-written file is left anywhere.
    platform::setProgramDirectoryForTesting((programDir / "gone").string());
    // The window was loaded from the old folder, but the save and the script go to the program
    // folder set at the moment of the click. The messages come in that order, settings first.
    window->commandOK_Click();
    shown = takeShownMessages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].text.contains("could not be saved"));
    EXPECT_TRUE(shown[1].text.contains("could not be written"));
    EXPECT_FALSE(std::filesystem::exists(programDir / "gone"));
}

TEST_F(SettingsTest, ASettingsFileThatIsAPipeIsIgnoredAtStartAndRefusedAtSave) {
#ifdef _WIN32
    GTEST_SKIP() << "named pipes of the file system are POSIX's";
#else
    // Opening a pipe to read normally blocks until someone opens it to write. Nobody does here, so
    // a plain open of the settings file would never return.
    ASSERT_EQ(::mkfifo(iniPath().c_str(), 0644), 0);
    // Should start-up wait on the pipe, it is freed after the deadline (by
    // opening the other end) and the test fails instead of hanging.
    std::promise<void> done;
    // Waits up to ten seconds for start-up to report that it is through. If it doesn't, opening
    // the pipe with O_RDWR, which does not block on Linux, supplies a writer, and closing it again
    // lets a blocked reader see the end of the file.
    std::thread rescue([&, finished = done.get_future()] {
        if (finished.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ::close(::open(iniPath().c_str(), O_RDWR));
        }
    });
    auto started = std::chrono::steady_clock::now();
    auto window = start();
    // Must come before the join; otherwise the thread would sleep out its ten seconds and the time
    // check below would fail.
    done.set_value();
    rescue.join();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10))
        << "start-up waited on the pipe";
    EXPECT_EQ(window->readOptions().checkVerbose, ListingOptions{}.checkVerbose);
    EXPECT_TRUE(takeShownMessages().empty()) << "an unreadable file is no settings at all";

    window->commandOK_Click();
    auto shown = takeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains("could not be saved"));
    EXPECT_TRUE(shown[0].text.contains("not a regular file"));
    // The save must leave the pipe in place, not put a regular file over it by a rename.
    EXPECT_TRUE(std::filesystem::is_fifo(iniPath()));
    EXPECT_TRUE(std::filesystem::exists(programDir / "SoRvAnE.bat"))
        << "the listing runs all the same";
#endif
}

#ifdef _WIN32
// Holds every file in a folder open without sharing, as another program may,
// so that none of them can be written, replaced by a rename or removed
// (Windows keeps no rights on the folder itself that Wine would enforce).
// Undone when it goes out of scope.
class UnwritableFolder {
public:
    explicit UnwritableFolder(const std::filesystem::path& folder) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            // A share mode of 0 makes later opens of the file fail until the handle is closed.
            // Entries that can't be opened this way are passed over, and files created afterwards
            // are not held.
            HANDLE file = CreateFileW(entry.path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file != INVALID_HANDLE_VALUE) {
                files_.push_back(file);
            }
        }
    }
    ~UnwritableFolder() {
        for (HANDLE file : files_) {
            CloseHandle(file);
        }
    }
    bool done() const { return !files_.empty(); }

private:
    std::vector<HANDLE> files_;
};
#else
// Makes a folder one in which no file can be created, renamed or removed:
// read-only for an ordinary user; immutable for root, who may write any
// folder. Undone when it goes out of scope.
class UnwritableFolder {
public:
    explicit UnwritableFolder(const std::filesystem::path& folder) : folder_(folder) {
        // Permission bits don't bind root, so there are two ways. For an ordinary user fd_ stays
        // -1, which is how the destructor knows which one to undo.
        if (::geteuid() != 0) {
            std::filesystem::permissions(folder_, std::filesystem::perms::owner_read |
                                                      std::filesystem::perms::owner_exec);
            done_ = true;
            return;
        }
        fd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        // Reads the present flags and adds one bit, so that the folder's other flags survive. A
        // file system without such flags fails here and leaves done_ false, which lets the test
        // skip.
        if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            done_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    // Must run before the folder is deleted, as nothing in it can be removed until then. The flags
    // are read again and just the immutable bit is cleared.
    ~UnwritableFolder() {
        if (fd_ >= 0) {
            int flags = 0;
            if (done_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
            }
            ::close(fd_);
        } else if (done_) {
            std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
        }
    }
    bool done() const { return done_; }

private:
    std::filesystem::path folder_;
    int fd_ = -1;
    bool done_ = false;
};
#endif

TEST_F(SettingsTest, AFailedSaveKeepsTheOldFileWhole) {
    writeIni(kDefaultFile + "less\r\n");
#ifdef _WIN32
    // The script of an earlier listing, held open like the settings.
    test::writeFile(programDir / "SoRvAnE.bat", "dir\r\n");
    // The recorder, the settings file and the script made beforehand. The script has to exist
    // already, because on Windows only files present at the time of locking are held.
    const std::ptrdiff_t entries = 3;
#else
    const std::ptrdiff_t entries = 2;
#endif
    // Started before the folder is locked, since on Windows the settings file could not be opened
    // for reading afterwards.
    auto window = start();
    std::vector<platform::testing::ShownMessage> shown;
    {
        // The inner block ends the lock before the checks below read the settings file, and before
        // the fixture removes the folder.
        UnwritableFolder locked(programDir.path());
        if (!locked.done()) {
            GTEST_SKIP() << "this file system cannot make a folder unwritable for root";
        }
        window->commandOK_Click();
        shown = takeShownMessages();
    }
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].text.contains("could not be saved"));
    EXPECT_TRUE(shown[0].text.contains(QString::fromStdString(iniPath().string())));
    EXPECT_TRUE(shown[1].text.contains("could not be written"));
    // The old settings are whole, and nothing half-written lies beside them.
    EXPECT_EQ(ini(), kDefaultFile + "less\r\n");
    // Counts the folder's entries; a temporary file left by the failed save would make one too
    // many.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(programDir.path()), {}), entries);
}

TEST_F(SettingsTest, AReadOnlySettingsFileIsKeptAndTheSaveFailureSaysSo) {
    writeIni(kDefaultFile + "less\r\n");
    namespace fs = std::filesystem;
    // Takes the write right from everyone. On POSIX a rename over the file would need rights on
    // the folder alone, so an unchanged file shows that the file's own protection was respected.
    fs::permissions(iniPath(),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    auto window = start();
    // Makes the options differ from those stored, so that a save that went through would show as a
    // changed file.
    window->checkVerbose->setChecked(false);
    window->commandOK_Click();
    auto shown = takeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.startsWith("The options could not be saved."));
    EXPECT_TRUE(shown[0].text.contains(QString::fromStdString(iniPath().string())));
#ifdef _WIN32
    const QString reason =
        QString::fromStdString(platform::win::lastErrorText(ERROR_ACCESS_DENIED));
#else
    const QString reason = QStringLiteral("Permission denied");
#endif
    EXPECT_TRUE(shown[0].text.contains(reason)) << shown[0].text.toStdString();
    EXPECT_EQ(ini(), kDefaultFile + "less\r\n");
    EXPECT_EQ(fs::status(iniPath()).permissions() & fs::perms::owner_write, fs::perms::none);
    // The listing is made all the same.
    EXPECT_TRUE(fs::exists(programDir / "SoRvAnE.bat"));
    // Given back for the clean-up, since Windows refuses to delete a read-only file.
    fs::permissions(iniPath(), fs::perms::owner_write, fs::perm_options::add);
}

#ifndef _WIN32
TEST_F(SettingsTest, SettingsThatAnotherUserOwnsOrMayChangeAreNotUsed) {
    // The default options with a viewer of its own selected.
    const std::string planted = kDefaultFile.substr(0, kDefaultFile.rfind(" 0 \r\n")) + " 4 \r\n" +
                                (programDir / "their-viewer").string() + "\r\n";
    // A null reason means that the file is to be used without a message. Write permission for the
    // group alone, 0620, is enough to have it refused; 0644 is refused for its owner and not for
    // its mode.
    struct Case {
        unsigned mode;
        bool otherOwner;
        const char* reason;
    } cases[] = {
        {0666, false, "other users may change it"},
        {0620, false, "other users may change it"},
        {0644, true, "another user owns it"},
        {0600, false, nullptr}, // the user's own: used
    };
    for (const Case& c : cases) {
        if (c.otherOwner && ::geteuid() != 0) {
            continue; // giving a file away needs root
        }
        // Written first and given its mode afterwards, so that the process's file mode mask has no
        // say in the bits tested.
        writeIni(planted);
        ::chmod(iniPath().c_str(), c.mode);
        if (c.otherOwner) {
            ASSERT_EQ(::chown(iniPath().c_str(), 65534, 65534), 0);
        }
        auto window = start();
        auto shown = takeShownMessages();
        if (!c.reason) {
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(window->optionView->text(), "&View with their-viewer");
            continue;
        }
        EXPECT_EQ(window->optionView->text(), "&View with notepad.exe") << c.reason;
        ASSERT_EQ(shown.size(), 1u) << c.reason;
        EXPECT_TRUE(shown[0].text.contains(QString::fromStdString(iniPath().string())));
        EXPECT_TRUE(shown[0].text.contains(c.reason)) << shown[0].text.toStdString();
        // The next case must start from a new file that belongs to the user running the test, not
        // from one given away by chown.
        std::filesystem::remove(iniPath());
    }
}
#endif

TEST_F(SettingsTest, GarbageAndHugeFilesReadQuicklyWithoutHarm) {
    std::string garbage;
    for (int i = 0; i < 4096; ++i) {
        // 7919 leaves 239 when divided by 256, an odd number, so each run of 256 steps yields
        // every byte value once, zero and line ends included. The 4096 bytes hold sixteen such
        // runs, the same each time the test is run.
        garbage += static_cast<char>((i * 7919) % 256);
    }
    writeIni(garbage);
    auto window = start();
    EXPECT_NE(window->viewerSpec(), nullptr);
    window.reset();

    // One line of 10 MB: a sort box that names no slot.
    writeIni(std::string(10 * 1024 * 1024, '7'));
    window = start();
    EXPECT_FALSE(window->textName->text().isEmpty());
    // The number is far too large for any count; the click count ends at 5, as many as there are
    // sort boxes.
    EXPECT_EQ(Main::sortPriorityCount, 5);
    window->commandOK_Click();
    EXPECT_TRUE(takeShownMessages().empty());
    EXPECT_NE(test::readFile(programDir / "SoRvAnE.bat").find("/O:G  "), std::string::npos)
        << "the out-of-range box is ignored";
}

} // namespace
} // namespace sorvane
