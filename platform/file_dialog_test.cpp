/*
 * Checks the open-file dialog at three levels: the conversion of filter texts, the results callers
 * get, and the real Qt dialog's listing, column widths and file traces. The result tests go
 * through showOpenFileDialog, with queued answers or with a timer that operates the real dialog.
 * The listing tests build an OpenFileDialog themselves, so that they can show it without blocking
 * and look inside its child widgets and models. Answering dialogs is a process-wide setting that
 * the tests' main() switches on, so a test that switches it off has to switch it on again.
 */
#include "platform/file_dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>
#include <set>

namespace sorvane::platform {
namespace {

TEST(FileDialog, ConvertsPipeFiltersToQtFilters) {
    EXPECT_EQ(qtFilterFromPipes("A|a;b|B|c"), "A (a b);;B (c)");
    // The description has commas and brackets of its own, which must survive; just the semicolons
    // between patterns turn into spaces, and the patterns go in a second pair of brackets.
    EXPECT_EQ(qtFilterFromPipes(
                  "Executable Files (*.exe,*.com,*.bat)|*.exe;*.com;*.bat|All Files (*.*)|*.*"),
              "Executable Files (*.exe,*.com,*.bat) (*.exe *.com *.bat);;All Files (*.*) (*.*)");
    EXPECT_EQ(qtFilterFromPipes(""), "");
}

TEST(FileDialog, CancelIsReportedAsTheCancelCodeOnlyWhenAskedFor) {
    OpenFileOptions options;
    options.cancelError = true;
    // One Cancel is queued for two calls: the first call uses it up, and the second finds the
    // queue empty, which counts as Cancel too.
    testing::queueOpenFileAnswer(std::nullopt);
    EXPECT_EQ(showOpenFileDialog(nullptr, options).error, kCancelError);
    options.cancelError = false;
    EXPECT_EQ(showOpenFileDialog(nullptr, options).error, 0);
    testing::queueOpenFileAnswer(QStringLiteral("/usr/bin/less"));
    auto chosen = showOpenFileDialog(nullptr, options);
    EXPECT_EQ(chosen.error, 0);
    EXPECT_EQ(chosen.fileName, "/usr/bin/less");
}

// The chosen file comes back in the system's form: with backslashes on
// Windows, where Qt's dialog itself separates with '/'.
TEST(FileDialog, TheChosenFileComesBackInTheSystemsForm) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("view.exe"));
    QFile made(file);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.close();
    // The real dialog is needed here, since a queued answer would skip Qt's own handling of the
    // path.
    testing::answerFileDialogs(false);
    // Set up before the call below, which blocks until the dialog closes: the timer fires from the
    // event loop that the modal dialog runs. The captured locals are still alive then, because
    // this function is waiting in that call.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(folder.path());
        dialog->selectFile(file);
        // accept() through the dialog's slot, as its Open button does.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    OpenFileOptions options;
    const OpenFileResult chosen = showOpenFileDialog(nullptr, options);
    // Back to queued answers before the checks, or a later test would open a real dialog and wait
    // for a user.
    testing::answerFileDialogs();
    EXPECT_EQ(chosen.error, 0);
    EXPECT_EQ(chosen.fileName, QDir::toNativeSeparators(file));
#ifdef Q_OS_WIN
    EXPECT_FALSE(chosen.fileName.contains(QLatin1Char('/'))) << chosen.fileName.toStdString();
#endif
}

// Two description and pattern pairs, so the dialog's type list has the programs at index 0 and all
// files at index 1.
const QString kViewerFilter =
    QStringLiteral("Executable Files (*.exe,*.com,*.bat)|*.exe;*.com;*.bat|All Files (*.*)|*.*");

#ifndef Q_OS_WIN
// Returns void because the ASSERT_ macros need that of the function they stand in. The permissions
// are set explicitly after writing, so the process's umask has no say in them.
void makeFile(const QString& path, QFile::Permissions permissions) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    ASSERT_TRUE(file.setPermissions(permissions));
}

// The names the dialog lists for its folder, waiting until the folder is read.
std::set<std::string> listedNames(QFileDialog& dialog, const QString& folder) {
    // The names are read through the proxy, where filtering has taken effect, while the file
    // system model beneath it tells whether the folder has been read.
    auto* files = dialog.findChild<QFileSystemModel*>();
    auto* shown = dialog.proxyModel();
    EXPECT_NE(files, nullptr);
    EXPECT_NE(shown, nullptr);
    if (!files || !shown) {
        return {};
    }
    // Looked up afresh at each use: rows that come, go or are filtered anew can make an earlier
    // index stale.
    auto root = [&] { return shown->mapFromSource(files->index(folder)); };
    // Waits at most ten seconds for a first visible row, so a folder whose entries are all
    // filtered out would fail here.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !files->canFetchMore(files->index(folder)) && shown->rowCount(root()) > 0; },
        10000));
    // Entries arrive from a reader thread: wait until the count settles.
    int count = -1;
    // Ends when two readings 100 ms apart agree. The start value -1 matches no row count, so at
    // least one wait takes place: with a steady 3 rows, count goes from -1 to 3, and the next
    // comparison ends the loop.
    while (count != shown->rowCount(root())) {
        count = shown->rowCount(root());
        QTest::qWait(100);
    }
    // A set, because the order of the rows does not matter to the tests.
    std::set<std::string> names;
    for (int row = 0; row < shown->rowCount(root()); ++row) {
        names.insert(shown->index(row, 0, root()).data().toString().toStdString());
    }
    return names;
}

TEST(FileDialog, TheProgramsFilterShowsWhatMayBeExecutedAndFolders) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString base = folder.path();
    // The execute bit is what separates the two groups of files below. "less" and "view.sh" have
    // it but match none of the Windows patterns; "old.exe" matches *.exe but lacks it and must
    // stay hidden.
    const auto executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    makeFile(base + "/less", executable);
    makeFile(base + "/view.sh", executable);
    makeFile(base + "/notes.txt", QFile::ReadOwner | QFile::WriteOwner);
    makeFile(base + "/old.exe", QFile::ReadOwner | QFile::WriteOwner);
    makeFile(base + "/README", QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QDir(base).mkdir("Sub"));

    OpenFileOptions options;
    options.filter = kViewerFilter;
    OpenFileDialog open(nullptr, options);
    QFileDialog& dialog = open.dialog();
    dialog.setDirectory(base);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    // The filter texts stay as given.
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    // Found by the object name Qt gives it in its own widget dialog; a native system dialog would
    // have no such child.
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->count(), 2);
    EXPECT_EQ(types->itemText(0), "Executable Files (*.exe,*.com,*.bat)");
    EXPECT_EQ(types->itemText(1), "All Files (*.*)");

    EXPECT_EQ(listedNames(dialog, base), (std::set<std::string>{"less", "view.sh", "Sub"}));
    // "All Files" shows every file, with or without a dot.
    // As the user picks a filter.
    QTest::keyClick(types, Qt::Key_Down);
    ASSERT_EQ(types->currentIndex(), 1);
    EXPECT_EQ(listedNames(dialog, base),
              (std::set<std::string>{"less", "view.sh", "notes.txt", "old.exe", "README", "Sub"}));
    // Going back to the first filter must hide the three other files again, so the filter has to
    // work in both directions on a folder already read.
    QTest::keyClick(types, Qt::Key_Up);
    ASSERT_EQ(types->currentIndex(), 0);
    EXPECT_EQ(listedNames(dialog, base), (std::set<std::string>{"less", "view.sh", "Sub"}));
}

// Size, type and date show whole in the dialog's detail list, for a file of
// gigabytes and a long type name.
TEST(FileDialog, SizeTypeAndDateColumnsShowWhole) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString base = folder.path();
    makeFile(base + "/viewer", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile big(base + "/big-viewer");
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // 1610 MiB, which is 1,688,207,360 bytes, gives a size text in gigabytes.
    ASSERT_TRUE(big.resize(qint64(1610) << 20)); // sparse: no disk used
    big.close();
    ASSERT_TRUE(big.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    OpenFileOptions options;
    options.filter = kViewerFilter;
    OpenFileDialog open(nullptr, options);
    QFileDialog& dialog = open.dialog();
    dialog.setDirectory(base);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Besides checking the names, this waits until the rows are there; measuring an empty list
    // below would pass without testing anything.
    ASSERT_EQ(listedNames(dialog, base), (std::set<std::string>{"viewer", "big-viewer"}));
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isVisible()) << "the dialog opens with its detail list";
    // Lets events that are already pending run, so that the widths are measured after them.
    QTest::qWait(0);
    // What each entry's text needs, as the list's own delegate measures it.
    QStyleOptionViewItem option;
    // The option has to resemble what the view uses when painting: font and icon size both enter
    // the delegate's size hint, and too small a value would let a cut-off column pass.
    option.initFrom(view);
    option.font = view->font();
    option.decorationSize = view->style()->pixelMetric(QStyle::PM_SmallIconSize) * QSize(1, 1);
    const QModelIndex root = view->rootIndex();
    // Columns 0 to 3 of Qt's file system model are name, size, type and date.
    for (int column = 0; column <= 3; ++column) {
        for (int row = 0; row < view->model()->rowCount(root); ++row) {
            const QModelIndex entry = view->model()->index(row, column, root);
            // The tree indents its first column, so the name needs that much more room than its
            // delegate reports.
            const int needed = view->itemDelegateForIndex(entry)->sizeHint(option, entry).width() +
                               (column == 0 ? view->indentation() : 0);
            EXPECT_GE(view->columnWidth(column), needed)
                << entry.data().toString().toStdString() << " in the column "
                << view->model()->headerData(column, Qt::Horizontal).toString().toStdString();
        }
    }
}
#endif

// Opening, using and closing the dialog writes nothing in the home folder
// (Qt's file dialog otherwise keeps its history in ~/.config/QtProject.conf).
TEST(FileDialog, TheHomeFolderStaysUntouched) {
    // Two separate folders, since Qt's settings go below XDG_CONFIG_HOME where it is set and below
    // HOME otherwise; a write to either shows up.
    QTemporaryDir home;
    QTemporaryDir config;
    ASSERT_TRUE(home.isValid() && config.isValid());
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // The variables must change before the dialog is built, so that any settings path looked up
    // for it leads to the temporary folders.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    {
        // The inner block destroys the dialog before the folders are checked, because Qt's file
        // dialog saves its state when it is destroyed.
        OpenFileOptions options;
        options.filter = kViewerFilter;
        OpenFileDialog open(nullptr, options);
        open.dialog().setDirectory(QDir::tempPath());
        open.dialog().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&open.dialog()));
        // Visiting a second folder gives the dialog some history to save.
        open.dialog().setDirectory(home.path());
        open.dialog().reject();
    }
    // Hidden entries count as well, or a new ".config" would go unnoticed.
    const auto everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    EXPECT_TRUE(QDir(home.path()).entryList(everything).isEmpty())
        << QDir(home.path()).entryList(everything).join(' ').toStdString();
    EXPECT_TRUE(QDir(config.path()).entryList(everything).isEmpty())
        << QDir(config.path()).entryList(everything).join(' ').toStdString();
    qputenv("HOME", oldHome);
    // A null value means the variable was not set, which differs from set but empty, so it is
    // removed again instead of being set to an empty text.
    if (oldConfig.isNull()) {
        qunsetenv("XDG_CONFIG_HOME");
    } else {
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }
}

} // namespace
} // namespace sorvane::platform
