#include "chooser/choose_directory.h"
#include "chooser/directory_list.h"
#include "chooser/drive_list.h"
#include "chooser/file_list.h"
#include "platform/open_url.h"
#include "platform/test_support.h"
#include "platform/widgets.h"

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

namespace fs = std::filesystem;

namespace sorvane {
namespace {

QString q(const fs::path& path) {
    return QString::fromStdString(path.string());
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

// Several expectations are written for POSIX paths: the root "/", "/"
// between names, mount points as the drives. On Windows those tests are
// skipped until they have expectations for drive letters.
#ifdef _WIN32
#define SKIP_WHERE_PATHS_ARE_POSIX() GTEST_SKIP() << "expectations written for POSIX paths"
#else
#define SKIP_WHERE_PATHS_ARE_POSIX() (void)0
#endif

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
        // The drives: the root, the temporary folder, and a drive whose mount
        // point has gone (a stick pulled out after the table was read).
        fs::create_directory(dir / "gone");
        fs::remove(dir / "gone");
        chooser::testing::replaceMountTable([this] {
            return std::vector<chooser::MountEntry>{
                {"/", "ext4", "/dev/sda1", ""},
                {dir.str(), "ext4", "/dev/sdb1", "DATA"},
                {(dir / "gone").string(), "vfat", "/dev/sdc1", "STICK"},
            };
        });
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
    QStringList files() const { return chooser->filList->names(); }

    test::TempDir dir;
    QString alpha;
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
    SKIP_WHERE_PATHS_ARE_POSIX();
    openChooser(alpha + "/*.*");
    EXPECT_EQ(chooser->folderList->path(), alpha);
    EXPECT_EQ(chooser->drvList->drive(), dir.str().c_str());
    EXPECT_EQ(chooser->drvList->drives(), (QStringList{"/", q(dir.path()), q(dir / "gone")}));
    EXPECT_EQ(chooser->txtSearchSpec->text(), "*.*");

    // Root, parents, the path itself, then its visible subdirectories.
    QStringList entries;
    for (int i = 0; i < chooser->folderList->entryCount(); ++i)
        entries << chooser->folderList->entryPath(i);
    QStringList expected{"/"};
    QString walked;
    for (const QString& part : alpha.split('/', Qt::SkipEmptyParts))
        expected << (walked += '/' + part);
    expected << alpha + "/Sub" << alpha + "/Zeta";
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(chooser->folderList->pathIndex(), expected.size() - 3);
    EXPECT_EQ(chooser->folderList->highlightedIndex(), chooser->folderList->pathIndex());

    // "*.*" takes README, which has no extension; hidden files stay hidden.
    EXPECT_EQ(files(), (QStringList{"a.txt", "B.TXT", "c.doc", "README"}));
}

TEST_F(ChooseDirectory, ChoosingADirectoryAndPatternWritesTheMainWindowText) {
    SKIP_WHERE_PATHS_ARE_POSIX();
    openChooser(alpha);
    typePattern("*.txt");
    EXPECT_EQ(chooser->txtSearchSpec->text(), "*.txt"); // typing replaced the whole text
    EXPECT_EQ(files(), (QStringList{"a.txt", "B.TXT"}));

    // A single click only highlights; leaving the list makes it the choice.
    clickEntry(alpha + "/Sub");
    EXPECT_EQ(chooser->folderList->path(), alpha);
    EXPECT_EQ(chooser->filList->path(), alpha);
    QTest::mouseClick(chooser->commandOK, Qt::LeftButton);

    const QString expected = alpha + "/Sub/*.txt";
    EXPECT_EQ(main.textDirectory->text(), expected);
    EXPECT_EQ(main.windowTitle(), "Sorvane - " + expected);
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(chooser->folderList->path(), alpha + "/Sub");
    EXPECT_EQ(files(), QStringList{"inner.txt"});
}

TEST_F(ChooseDirectory, DoubleClickAndEnterOpenADirectory) {
    SKIP_WHERE_PATHS_ARE_POSIX();
    openChooser(alpha);
    doubleClickEntry(alpha + "/Zeta");
    EXPECT_EQ(chooser->folderList->path(), alpha + "/Zeta");
    EXPECT_EQ(chooser->filList->path(), alpha + "/Zeta");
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
    SKIP_WHERE_PATHS_ARE_POSIX();
    openChooser(alpha);
    typePattern("*.TXT");
    doubleClickEntry("/");
    EXPECT_EQ(chooser->folderList->path(), "/");
    EXPECT_EQ(chooser->drvList->drive(), "/");
    QTest::mouseClick(chooser->commandOK, Qt::LeftButton);
    EXPECT_EQ(main.textDirectory->text(), "/*.TXT");
    EXPECT_EQ(main.windowTitle(), "Sorvane - /*.TXT");
}

TEST_F(ChooseDirectory, DriveThatCannotBeReadLeavesBothListsWhereTheyWere) {
    SKIP_WHERE_PATHS_ARE_POSIX();
    openChooser(alpha);
    typePattern("*.txt");
    const QStringList filesBefore = files();
    const int entriesBefore = chooser->folderList->entryCount();

    // Down from the temporary folder's drive to the drive that has gone.
    chooser->drvList->setFocus();
    QTest::keyClick(chooser->drvList, Qt::Key_Down);
    EXPECT_EQ(chooser->drvList->drive(), q(dir.path()));
    EXPECT_EQ(chooser->drvList->currentData().toString(), q(dir.path()));
    EXPECT_EQ(chooser->folderList->path(), alpha);
    EXPECT_EQ(chooser->folderList->entryCount(), entriesBefore);
    EXPECT_EQ(chooser->filList->path(), alpha);
    EXPECT_EQ(files(), filesBefore);

    // A drive that can be read is taken: its top folder is shown.
    QTest::keyClick(chooser->drvList, Qt::Key_Up);
    EXPECT_EQ(chooser->drvList->drive(), "/");
    EXPECT_EQ(chooser->folderList->path(), "/");
    EXPECT_EQ(chooser->filList->path(), "/");
    QTest::keyClick(chooser->drvList, Qt::Key_Down);
    EXPECT_EQ(chooser->folderList->path(), q(dir.path()));
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(ChooseDirectory, DirectoryThatCannotBeReadLeavesTheListsWhereTheyWere) {
    SKIP_WHERE_PATHS_ARE_POSIX();
    openChooser(alpha);
    const int entriesBefore = chooser->folderList->entryCount();
    clickEntry(alpha + "/Sub");
    fs::remove_all(dir / "Alpha" / "Sub");

    // Leaving the list tries the highlighted directory, which has gone.
    QTest::mouseClick(chooser->txtSearchSpec, Qt::LeftButton);
    EXPECT_EQ(chooser->folderList->path(), alpha);
    EXPECT_EQ(chooser->folderList->entryCount(), entriesBefore);
    EXPECT_EQ(chooser->folderList->highlightedIndex(), chooser->folderList->pathIndex());
    EXPECT_EQ(chooser->filList->path(), alpha);
    EXPECT_EQ(files(), (QStringList{"a.txt", "B.TXT", "c.doc", "README"}));

    // Nor does a double click open it.
    doubleClickEntry(alpha + "/Sub");
    EXPECT_EQ(chooser->folderList->path(), alpha);
    QTest::mouseClick(chooser->commandOK, Qt::LeftButton);
    EXPECT_EQ(main.textDirectory->text(), alpha + "/*.*");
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
    SKIP_WHERE_PATHS_ARE_POSIX();
    openChooser(alpha);
    typePattern("*.txt");
    doubleClickEntry(alpha + "/Sub");
    QTest::mouseClick(chooser->commandCancel, Qt::LeftButton);
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(main.textDirectory->text(), alpha); // Cancel changes nothing

    // The main window's text is not read again; a file added meanwhile shows.
    main.textDirectory->setText(q(dir / "beta"));
    test::writeFile(dir / "Alpha" / "Sub" / "new.txt", "x");
    const QPointer<frmChooseDirectory> first = chooser;
    showChooser();
    EXPECT_EQ(chooser, first);
    EXPECT_EQ(chooser->folderList->path(), alpha + "/Sub");
    EXPECT_EQ(chooser->drvList->drive(), q(dir.path()));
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
    EXPECT_EQ(chooser->folderList->path(), alpha + "/Sub");
    EXPECT_EQ(chooser->txtSearchSpec->text(), "*.txt");
}

TEST_F(ChooseDirectory, TextThatNamesNoDirectoryOpensAtTheNearestFolder) {
    SKIP_WHERE_PATHS_ARE_POSIX();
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
        {"C:\\*.*", q(dir / "beta")}, // the design value
        {"", q(dir / "beta")},
        {"../Alpha/Sub", alpha + "/Sub"},
    };
    for (const auto& c : cases) {
        delete chooser;
        openChooser(c.text);
        EXPECT_EQ(chooser->folderList->path(), c.opens) << c.text.toStdString();
        EXPECT_EQ(chooser->filList->path(), c.opens) << c.text.toStdString();
        EXPECT_EQ(chooser->drvList->drive(), q(dir.path())) << c.text.toStdString();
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
