#include "chooser/choose_directory.h"
#include "chooser/directory_list.h"
#include "chooser/drive_list.h"
#include "chooser/file_list.h"
#include "platform/open_url.h"
#include "testing/test_support.h"
#include "widgets/widgets.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <system_error>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

// Failures show texts as text.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace sorvane {
namespace {

QString q(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// The system's separator between the names of a path.
#ifdef _WIN32
const QString kSeparator = QStringLiteral("\\");
#else
const QString kSeparator = QStringLiteral("/");
#endif

// A name within a folder, written as the system writes paths.
QString below(const QString& folder, const QString& name) {
    return folder + kSeparator + name;
}

// The root of the drive that holds an absolute path: "/" on POSIX, "C:\" on
// Windows.
QString rootOf(const fs::path& path) {
    return q(path.root_name()) + kSeparator;
}

// The main window's part in the chooser: its directory text, with the window
// title following the text.
class MainStandIn : public QWidget {
public:
    MainStandIn() {
        textDirectory = new QLineEdit(this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(textDirectory);
        connect(textDirectory, &QLineEdit::textChanged, this, [this](const QString& text) {
            setWindowTitle(QStringLiteral("Sorvane - ") + text);
        });
    }
    QLineEdit* textDirectory;
};

class ChooseDirectory : public ::testing::Test {
protected:
    ChooseDirectory() {
        // <tmp>/Alpha: a.txt B.TXT c.doc README .hidden.txt, Sub/, Zeta/, .git/
        // <tmp>/beta
        fs::create_directories(dir / "Alpha" / "Sub");
        fs::create_directories(dir / "Alpha" / "Zeta");
        fs::create_directories(dir / "Alpha" / ".git");
        fs::create_directories(dir / "beta");
        for (const char* name : {"a.txt", "B.TXT", "c.doc", "README", ".hidden.txt"})
            test::writeFile(dir / "Alpha" / name, "x");
        test::writeFile(dir / "Alpha" / "Sub" / "inner.txt", "x");
        alpha = q(dir / "Alpha");
#ifdef _WIN32
        chooseWindowsDrives();
#else
        // The drives: the root, the temporary folder, and a drive whose mount
        // point has gone (a stick pulled out after the table was read).
        fs::create_directory(dir / "gone");
        fs::remove(dir / "gone");
        dirDrive = q(dir.path());
        otherDrive = "/";
        goneDrive = q(dir / "gone");
        drives = {"/", q(dir.path()), q(dir / "gone")};
        towardsGone = Qt::Key_Down;
        towardsOther = Qt::Key_Up;
        mountTable = {
            {"/", "ext4", "/dev/sda1", ""},
            {dir.str(), "ext4", "/dev/sdb1", "DATA"},
            {(dir / "gone").string(), "vfat", "/dev/sdc1", "STICK"},
        };
#endif
        chooser::testing::replaceMountTable([this] { return mountTable; });
        platform::testing::takeOpenedUrls();
    }
    ~ChooseDirectory() override {
        delete chooser;
        chooser::testing::replaceMountTable({});
    }

    // What the main window does on "...": create on first use, then show.
    void openChooser(const QString& text) {
        main.textDirectory->setText(text);
        showChooser();
    }
    void showChooser() {
        if (!chooser)
            chooser = new frmChooseDirectory(main.textDirectory, &main);
        chooser->show();
        chooser->raise();
        chooser->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(chooser));
    }

    int entryIndex(const QString& path) const {
        for (int i = 0; i < chooser->folderList->entryCount(); ++i) {
            if (chooser->folderList->entryPath(i) == path)
                return i;
        }
        return -1;
    }
    void clickEntry(const QString& path) {
        const int index = entryIndex(path);
        ASSERT_GE(index, 0) << path.toStdString();
        QTest::mouseClick(chooser->folderList->viewport(), Qt::LeftButton, {},
                          chooser->folderList->entryRect(index).center());
    }
    void doubleClickEntry(const QString& path) {
        const int index = entryIndex(path);
        ASSERT_GE(index, 0) << path.toStdString();
        const QPoint at = chooser->folderList->entryRect(index).center();
        QTest::mouseClick(chooser->folderList->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(chooser->folderList->viewport(), Qt::LeftButton, {}, at);
    }
    void typePattern(const QString& text) {
        QTest::mouseClick(chooser->txtSearchSpec, Qt::LeftButton);
        QTest::keyClicks(chooser->txtSearchSpec, text);
    }
    QStringList files() const {
        return chooser->filList->names();
    }

#ifdef _WIN32
    // The drives: the system's drives that can be read, and a letter that no
    // drive answers to (a stick pulled out after the table was read), next to
    // the temporary folder's drive and away from another drive on its other
    // side. Without such a letter goneDrive stays empty.
    void chooseWindowsDrives() {
        dirDrive = rootOf(dir.path()).toUpper();
        std::vector<chooser::MountEntry> readable;
        for (const chooser::MountEntry& drive : chooser::logicalDrives()) {
            std::error_code error;
            if (fs::is_directory(fs::path(drive.mountPoint), error))
                readable.push_back(drive);
        }
        mountTable = readable;
        for (const chooser::MountEntry& drive : readable)
            drives << QString::fromStdString(drive.mountPoint);
        const int at = static_cast<int>(drives.indexOf(dirDrive));
        if (at < 0)
            return;
        const DWORD present = GetLogicalDrives();
        const auto freeLetter = [present](char from, char to, int step) -> char {
            for (char letter = from; letter != to; letter = static_cast<char>(letter + step)) {
                if (!(present & (1u << (letter - 'A'))))
                    return letter;
            }
            return 0;
        };
        const char letter = dirDrive.front().toLatin1();
        char gone = 0;
        if (at > 0) {
            // Another drive above, the letter below, as the mount points on POSIX.
            const char next = at + 1 < drives.size() ? drives[at + 1].front().toLatin1() : 'Z' + 1;
            gone = freeLetter(static_cast<char>(letter + 1), next, 1);
            otherDrive = drives[at - 1];
            towardsGone = Qt::Key_Down;
            towardsOther = Qt::Key_Up;
        }
        if (!gone && at + 1 < drives.size()) {
            const char previous = at > 0 ? drives[at - 1].front().toLatin1() : 'A' - 1;
            gone = freeLetter(static_cast<char>(letter - 1), previous, -1);
            otherDrive = drives[at + 1];
            towardsGone = Qt::Key_Up;
            towardsOther = Qt::Key_Down;
        }
        if (!gone)
            return;
        goneDrive = QString(QChar(gone)) + ":\\";
        mountTable.push_back({goneDrive.toStdString(), "", "", "STICK"});
        drives << goneDrive;
        drives.sort();
    }
#endif

    test::TempDir dir;
    QString alpha;
    // The drive list's table, and the drives it offers in their order.
    std::vector<chooser::MountEntry> mountTable;
    QStringList drives;
    // The drive that holds the temporary folder, a drive next to it that can
    // be read, and one next to it on the other side that has gone; the keys
    // that move from the temporary folder's drive to each.
    QString dirDrive;
    QString otherDrive;
    QString goneDrive;
    Qt::Key towardsGone = Qt::Key_Down;
    Qt::Key towardsOther = Qt::Key_Up;
    MainStandIn main;
    QPointer<frmChooseDirectory> chooser;
};

TEST_F(ChooseDirectory, WindowAndControlsAsDesigned) {
    openChooser(alpha);
    EXPECT_EQ(chooser->windowTitle(), "Sorvane - Choose Directory to List");
    EXPECT_FALSE(chooser->isModal());
    const Qt::WindowFlags flags = chooser->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_EQ(chooser->minimumSize(), chooser->maximumSize()); // fixed border
    EXPECT_EQ(chooser->font().pointSizeF(), 8.25);
    EXPECT_TRUE(chooser->font().bold());
    EXPECT_EQ(chooser->palette().color(QPalette::WindowText), QColor(0x80, 0x00, 0x00));
    EXPECT_EQ(chooser->labelHeading->font().pointSizeF(), 12.0);
    EXPECT_TRUE(chooser->labelHeading->font().bold());

    const struct {
        QWidget* control;
        QString caption;
        QString tooltip;
    } controls[] = {
        {chooser->labelHeading, "Sorvane - Choose a Directory to List", ""},
        {chooser->Label1, "Drive :", ""},
        {chooser->drvList, "", "Choose a mapped drive"},
        {chooser->Label3, "Directory :", ""},
        {chooser->folderList, "", "Choose a directory"},
        {chooser->lblCriteria, "File.ext :", ""},
        {chooser->txtSearchSpec, "*.*", "Type the file.ext within directories (folders)"},
        {chooser->filList, "", ""},
        {chooser->commandOK, "&OK", "Apply"},
        {chooser->commandCancel, "&Cancel", ""},
        {chooser->Label2, "Freeware by", ""},
        {chooser->Label4, "Kestrum", "Click here to send feedback to Kestrum"},
        {chooser->imagePrintDirectory, "", "Click here to send feedback to Kestrum"},
    };
    for (const auto& c : controls) {
        ASSERT_NE(c.control, nullptr);
        EXPECT_TRUE(c.control->isVisible()) << c.caption.toStdString();
        EXPECT_EQ(c.control->toolTip(), c.tooltip) << c.caption.toStdString();
        QString caption;
        if (auto* label = qobject_cast<QLabel*>(c.control))
            caption = label->text();
        else if (auto* button = qobject_cast<QPushButton*>(c.control))
            caption = button->text();
        else if (auto* edit = qobject_cast<QLineEdit*>(c.control))
            caption = edit->text();
        EXPECT_EQ(caption, c.caption);
    }
    EXPECT_FALSE(chooser->imagePrintDirectory->pixmap().isNull());
    EXPECT_GT(chooser->commandOK->height(), chooser->commandCancel->height());
    EXPECT_FALSE(chooser->commandOK->isDefault());
}

TEST_F(ChooseDirectory, OpensAtTheDirectoryWithItsParentsFilesAndDrive) {
    openChooser(below(alpha, "*.*"));
    EXPECT_EQ(chooser->folderList->path(), alpha);
    EXPECT_EQ(chooser->drvList->drive(), dirDrive);
    EXPECT_EQ(chooser->drvList->drives(), drives);
    EXPECT_EQ(chooser->txtSearchSpec->text(), "*.*");

    // Root, parents, the path itself, then its visible subdirectories.
    QStringList entries;
    for (int i = 0; i < chooser->folderList->entryCount(); ++i)
        entries << chooser->folderList->entryPath(i);
    const QString root = rootOf(dir.path());
    QStringList expected{root};
    QString walked = root.chopped(1);
    for (const QString& part : alpha.mid(root.size()).split(kSeparator, Qt::SkipEmptyParts))
        expected << (walked += kSeparator + part);
    expected << below(alpha, "Sub") << below(alpha, "Zeta");
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(chooser->folderList->pathIndex(), expected.size() - 3);
    EXPECT_EQ(chooser->folderList->highlightedIndex(), chooser->folderList->pathIndex());

    // "*.*" takes README, which has no extension; hidden files stay hidden.
    EXPECT_EQ(files(), (QStringList{"a.txt", "B.TXT", "c.doc", "README"}));
}

TEST_F(ChooseDirectory, ChoosingADirectoryAndPatternWritesTheMainWindowText) {
    openChooser(alpha);
    typePattern("*.txt");
    EXPECT_EQ(chooser->txtSearchSpec->text(), "*.txt"); // typing replaced the whole text
    EXPECT_EQ(files(), (QStringList{"a.txt", "B.TXT"}));

    // A single click only highlights; leaving the list makes it the choice.
    clickEntry(below(alpha, "Sub"));
    EXPECT_EQ(chooser->folderList->path(), alpha);
    EXPECT_EQ(chooser->filList->path(), alpha);
    QTest::mouseClick(chooser->commandOK, Qt::LeftButton);

    const QString expected = below(below(alpha, "Sub"), "*.txt");
    EXPECT_EQ(main.textDirectory->text(), expected);
    EXPECT_EQ(main.windowTitle(), "Sorvane - " + expected);
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(chooser->folderList->path(), below(alpha, "Sub"));
    EXPECT_EQ(files(), QStringList{"inner.txt"});
}

TEST_F(ChooseDirectory, DoubleClickAndEnterOpenADirectory) {
    openChooser(alpha);
    doubleClickEntry(below(alpha, "Zeta"));
    EXPECT_EQ(chooser->folderList->path(), below(alpha, "Zeta"));
    EXPECT_EQ(chooser->filList->path(), below(alpha, "Zeta"));
    EXPECT_TRUE(files().isEmpty());

    // Up to the parent with the arrow key, then Enter.
    QTest::keyClick(chooser->folderList, Qt::Key_Up);
    EXPECT_EQ(chooser->folderList->highlightedPath(), alpha);
    QTest::keyClick(chooser->folderList, Qt::Key_Return);
    EXPECT_EQ(chooser->folderList->path(), alpha);
    EXPECT_TRUE(chooser->isVisible()); // Enter is no "&OK" here
    EXPECT_EQ(main.textDirectory->text(), alpha);
    EXPECT_EQ(files(), (QStringList{"a.txt", "B.TXT", "c.doc", "README"}));
}

TEST_F(ChooseDirectory, RootGivesNoDoubledSeparator) {
    openChooser(alpha);
    typePattern("*.TXT");
    // "/" on POSIX, the drive of the temporary folder ("C:\") on Windows.
    const QString root = rootOf(dir.path());
    doubleClickEntry(root);
    EXPECT_EQ(chooser->folderList->path(), root);
    EXPECT_EQ(chooser->drvList->drive(), root);
    QTest::mouseClick(chooser->commandOK, Qt::LeftButton);
    EXPECT_EQ(main.textDirectory->text(), root + "*.TXT");
    EXPECT_EQ(main.windowTitle(), "Sorvane - " + root + "*.TXT");
}

TEST_F(ChooseDirectory, DriveThatCannotBeReadLeavesBothListsWhereTheyWere) {
    if (goneDrive.isEmpty())
        GTEST_SKIP() << "no free drive letter next to the temporary folder's drive "
                        "with another drive on its other side";
    openChooser(alpha);
    typePattern("*.txt");
    const QStringList filesBefore = files();
    const int entriesBefore = chooser->folderList->entryCount();

    // From the temporary folder's drive to the drive that has gone (down on
    // POSIX).
    chooser->drvList->setFocus();
    QTest::keyClick(chooser->drvList, towardsGone);
    EXPECT_EQ(chooser->drvList->drive(), dirDrive);
    EXPECT_EQ(chooser->drvList->currentData().toString(), dirDrive);
    EXPECT_EQ(chooser->folderList->path(), alpha);
    EXPECT_EQ(chooser->folderList->entryCount(), entriesBefore);
    EXPECT_EQ(chooser->filList->path(), alpha);
    EXPECT_EQ(files(), filesBefore);

    // A drive that can be read is taken: its top folder is shown (the root
    // "/" on POSIX).
    QTest::keyClick(chooser->drvList, towardsOther);
    EXPECT_EQ(chooser->drvList->drive(), otherDrive);
    EXPECT_EQ(chooser->folderList->path(), otherDrive);
    EXPECT_EQ(chooser->filList->path(), otherDrive);
    QTest::keyClick(chooser->drvList, towardsGone);
    EXPECT_EQ(chooser->drvList->drive(), dirDrive);
    EXPECT_EQ(chooser->folderList->path(), dirDrive);
    EXPECT_EQ(chooser->filList->path(), dirDrive);
#ifndef _WIN32
    // The temporary folder itself; on Windows the drive's top folder holds
    // the system's files.
    EXPECT_TRUE(files().isEmpty());
#endif
}

TEST_F(ChooseDirectory, DirectoryThatCannotBeReadLeavesTheListsWhereTheyWere) {
    openChooser(alpha);
    const int entriesBefore = chooser->folderList->entryCount();
    clickEntry(below(alpha, "Sub"));
    fs::remove_all(dir / "Alpha" / "Sub");

    // Leaving the list tries the highlighted directory, which has gone.
    QTest::mouseClick(chooser->txtSearchSpec, Qt::LeftButton);
    EXPECT_EQ(chooser->folderList->path(), alpha);
    EXPECT_EQ(chooser->folderList->entryCount(), entriesBefore);
    EXPECT_EQ(chooser->folderList->highlightedIndex(), chooser->folderList->pathIndex());
    EXPECT_EQ(chooser->filList->path(), alpha);
    EXPECT_EQ(files(), (QStringList{"a.txt", "B.TXT", "c.doc", "README"}));

    // Nor does a double click open it.
    doubleClickEntry(below(alpha, "Sub"));
    EXPECT_EQ(chooser->folderList->path(), alpha);
    QTest::mouseClick(chooser->commandOK, Qt::LeftButton);
    EXPECT_EQ(main.textDirectory->text(), below(alpha, "*.*"));
}

TEST_F(ChooseDirectory, UnusablePatternTurnsBackIntoAllFiles) {
    openChooser(alpha);
    typePattern("*.doc");
    EXPECT_EQ(files(), QStringList{"c.doc"});
    QTest::keyClick(chooser->txtSearchSpec, '/');
    EXPECT_EQ(chooser->txtSearchSpec->text(), "*.*");
    EXPECT_EQ(chooser->filList->pattern(), "*.*");
    EXPECT_EQ(files(), (QStringList{"a.txt", "B.TXT", "c.doc", "README"}));

    for (const QString& text : {QString("sub/*.txt"), QString("a\tb"), QString(QChar(0x01)),
                                QString("*.txt") + QChar(0x85)}) {
        chooser->txtSearchSpec->setText("*.doc");
        chooser->txtSearchSpec->setText(text);
        EXPECT_EQ(chooser->txtSearchSpec->text(), "*.*") << text.toStdString();
        EXPECT_EQ(chooser->filList->pattern(), "*.*");
        EXPECT_EQ(files().size(), 4);
    }

    // Clearing the text to type a new pattern is no error: nothing matches.
    chooser->txtSearchSpec->clear();
    EXPECT_EQ(chooser->txtSearchSpec->text(), "");
    EXPECT_TRUE(files().isEmpty());
    QTest::keyClicks(chooser->txtSearchSpec, ".*");
    EXPECT_EQ(files(), QStringList{".hidden.txt"});
}

TEST_F(ChooseDirectory, PatternBoxSelectsItsWholeTextOnFocus) {
    openChooser(alpha);
    chooser->txtSearchSpec->setText("*.txt");
    QTest::mouseClick(chooser->txtSearchSpec, Qt::LeftButton, {}, QPoint(3, 5));
    EXPECT_EQ(chooser->txtSearchSpec->selectedText(), "*.txt");
    EXPECT_EQ(chooser->txtSearchSpec->selectionStart(), 0);

    // Once it has the focus a click places the caret as usual.
    QTest::mouseClick(chooser->txtSearchSpec, Qt::LeftButton, {}, QPoint(3, 5));
    EXPECT_FALSE(chooser->txtSearchSpec->hasSelectedText());

    // Coming in with Tab from the directory list.
    chooser->folderList->setFocus();
    QTest::keyClick(chooser->folderList, Qt::Key_Tab);
    ASSERT_TRUE(chooser->txtSearchSpec->hasFocus());
    EXPECT_EQ(chooser->txtSearchSpec->selectedText(), "*.txt");
}

TEST_F(ChooseDirectory, SecondShowingKeepsTheStateOfThePreviousUse) {
    openChooser(alpha);
    typePattern("*.txt");
    doubleClickEntry(below(alpha, "Sub"));
    QTest::mouseClick(chooser->commandCancel, Qt::LeftButton);
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(main.textDirectory->text(), alpha); // Cancel changes nothing

    // The main window's text is not read again; a file added meanwhile shows.
    main.textDirectory->setText(q(dir / "beta"));
    test::writeFile(dir / "Alpha" / "Sub" / "new.txt", "x");
    const QPointer<frmChooseDirectory> first = chooser;
    showChooser();
    EXPECT_EQ(chooser, first);
    EXPECT_EQ(chooser->folderList->path(), below(alpha, "Sub"));
    EXPECT_EQ(chooser->drvList->drive(), dirDrive);
    EXPECT_EQ(chooser->txtSearchSpec->text(), "*.txt");
    EXPECT_EQ(files(), (QStringList{"inner.txt", "new.txt"}));

    // Esc and the close button hide it too, and it keeps its state.
    QTest::keyClick(chooser->folderList, Qt::Key_Escape);
    EXPECT_FALSE(chooser->isVisible());
    showChooser();
    chooser->close();
    ASSERT_FALSE(chooser.isNull());
    EXPECT_FALSE(chooser->isVisible());
    showChooser();
    EXPECT_EQ(chooser->folderList->path(), below(alpha, "Sub"));
    EXPECT_EQ(chooser->txtSearchSpec->text(), "*.txt");
}

TEST_F(ChooseDirectory, TextThatNamesNoDirectoryOpensAtTheNearestFolder) {
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(q(dir / "beta")));
    const struct {
        QString text;
        QString opens;
    } cases[] = {
        {alpha + "/*.txt", alpha},
        {alpha + "/a.txt", alpha},
        {alpha + "/missing/deeper/*.*", alpha},
        {alpha + "/", alpha},
#ifdef _WIN32
        {"C:\\*.*", "C:\\"}, // the design value
        {alpha + "\\missing\\*.*", alpha},
        {"..\\Alpha\\Sub\\", below(alpha, "Sub")},
        {"\\*.*", rootOf(dir.path())}, // the root of the current folder's drive
#else
        {"C:\\*.*", q(dir / "beta")}, // the design value
#endif
        {"", q(dir / "beta")},
        {"../Alpha/Sub", below(alpha, "Sub")},
    };
    for (const auto& c : cases) {
        delete chooser;
        openChooser(c.text);
        EXPECT_EQ(chooser->folderList->path(), c.opens) << c.text.toStdString();
        EXPECT_EQ(chooser->filList->path(), c.opens) << c.text.toStdString();
#ifdef _WIN32
        // The drive of the folder it opens: every drive that can be read is
        // in the list.
        const QString drive = rootOf(fs::path(c.opens.toStdWString()));
#else
        const QString drive = q(dir.path());
#endif
        EXPECT_EQ(chooser->drvList->drive(), drive) << c.text.toStdString();
        EXPECT_EQ(main.textDirectory->text(), c.text); // opening writes nothing
    }
    QDir::setCurrent(previous);
}

TEST_F(ChooseDirectory, CreditOpensTheFeedbackLink) {
    openChooser(alpha);
    QTest::mouseClick(chooser->Label4, Qt::LeftButton);
    QTest::mouseClick(chooser->imagePrintDirectory, Qt::LeftButton);
    const QStringList urls = platform::testing::takeOpenedUrls();
    EXPECT_EQ(urls, QStringList(2, platform::feedbackUrl()));
    EXPECT_TRUE(urls.front().startsWith("mailto:"));
    EXPECT_TRUE(urls.front().endsWith("?Subject=Feedback about Sorvane"));
    EXPECT_EQ(chooser->Label4->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(chooser->imagePrintDirectory->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(chooser->isVisible());
}

} // namespace
} // namespace sorvane
