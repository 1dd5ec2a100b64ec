/*
 * Shows one directory as a tree: its root, each parent below that, the directory itself, then its
 * subdirectories. The chosen path and the highlighted entry are separate. Arrow keys or a click
 * move only the highlight, while a double click or Enter goes through setPath, which rebuilds the
 * tree and emits changed(). Both setPath and refresh rely on show, which fills entries_ in
 * top-to-bottom order, so an index there also gives the position on screen. The owner learns
 * through lostFocus that the list was left, and decides what becomes of the highlight.
 */
#include "chooser/directory_list.h"

#include "chooser/directory_reader.h"
#include "platform/path.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace sorvane::chooser {

namespace {

// The last name of a path below its parent: "b" of "/a/b", "Users" of
// "C:\Users" below "C:\".
std::string nameBelow(const std::string& parent, const std::string& path) {
    // The path must start with parent, since only the length is used. "/a/b" below "/a" leaves
    // "/b" and the separator is dropped; below "/" it leaves "b" at once, because a root already
    // ends in its separator.
    std::string name = path.substr(parent.size());
    if (!name.empty() &&
        (name.front() == '/' ||
         name.front() == static_cast<char>(std::filesystem::path::preferred_separator)))
        name.erase(0, 1);
    return name;
}

} // namespace

DirectoryList::DirectoryList(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    setIndentation(10);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const int index = static_cast<int>(entries_.indexOf(item));
        if (index >= 0)
            setPath(entryPath(index));
    });
}

bool DirectoryList::setPath(const QString& path) {
    const QString clean = QString::fromStdString(
        platform::absoluteCleanPath(path.toStdString(), platform::currentDirectory()));
    // Choosing the current path again only moves the highlight back to it: nothing is read from
    // disk and changed() is not emitted.
    if (clean == path_ && !entries_.isEmpty()) {
        setHighlightedIndex(pathIndex_);
        return true;
    }
    if (!show(clean, clean)) {
        // A failed show left the old entries in place, so only the highlight has to return to the
        // path still chosen.
        setHighlightedIndex(pathIndex_);
        return false;
    }
    emit changed();
    return true;
}

// Reads the directory again without emitting changed(), even if its contents differ. The highlight
// is kept by path, not by index, as indexes shift when subdirectories come or go.
void DirectoryList::refresh() {
    if (!path_.isEmpty())
        show(path_, highlightedPath());
}

bool DirectoryList::show(const QString& path, const QString& highlight) {
    // Read before anything is cleared, so that a failure leaves the tree, path_ and pathIndex_ as
    // they were.
    const std::optional<DirectoryContents> contents = readDirectory(path.toStdString());
    if (!contents)
        return false;

    // Keeps listeners from hearing about the half-built list. It ends with this method, so setPath
    // can emit changed() afterwards.
    const QSignalBlocker quiet(this);
    // The tree owns the items and deletes them here; the pointers in entries_ must go with them.
    clear();
    entries_.clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);

    // The root and each parent down to the chosen path, one level deeper
    // each: "/" on POSIX, the drive ("C:\") or share on Windows.
    std::vector<std::string> levels{path.toStdString()};
    // Climbs until a path is its own parent, so "/a/b" gives "/a/b", "/a", "/". The loop below
    // walks this backwards, root first.
    for (std::string above = platform::parentPath(levels.back()); above != levels.back();
         above = platform::parentPath(levels.back()))
        levels.push_back(std::move(above));
    QTreeWidgetItem* parent = nullptr;
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        const QString entry = QString::fromStdString(*level);
        QString text = entry;
        if (parent)
            text = QString::fromStdString(nameBelow(*std::prev(level), *level));
        auto* item = parent ? new QTreeWidgetItem(parent, QStringList(text))
                            : new QTreeWidgetItem(this, QStringList(text));
        // The text is just the last name, so the full path is stored with the item for entryPath.
        item->setData(0, Qt::UserRole, entry);
        item->setIcon(0, openIcon);
        entries_.append(item);
        parent = item;
    }
    // Taken before the subdirectories are added: for "/a/b" the three levels make this 2.
    pathIndex_ = static_cast<int>(entries_.size()) - 1;
    for (const std::string& name : contents->directories) {
        const QString text = QString::fromStdString(name);
        auto* item = new QTreeWidgetItem(parent, QStringList(text));
        item->setData(0, Qt::UserRole,
                      QString::fromStdString(platform::joinPath(path.toStdString(), name)));
        item->setIcon(0, closedIcon);
        entries_.append(item);
    }
    expandAll();
    path_ = path;

    // Falls back to the path itself if the entry to highlight no longer exists.
    int highlighted = pathIndex_;
    for (int i = 0; i < entries_.size(); ++i) {
        if (entryPath(i) == highlight)
            highlighted = i;
    }
    // The parents stay in sight above the chosen path where they fit.
    scrollToTop();
    setHighlightedIndex(highlighted);
    return true;
}

QString DirectoryList::entryPath(int index) const {
    if (index < 0 || index >= entries_.size())
        return QString();
    return entries_[index]->data(0, Qt::UserRole).toString();
}

int DirectoryList::highlightedIndex() const {
    // Gives -1 when there is no current item, which entryPath turns into an empty string.
    return static_cast<int>(entries_.indexOf(currentItem()));
}

void DirectoryList::setHighlightedIndex(int index) {
    if (index < 0 || index >= entries_.size())
        return;
    setCurrentItem(entries_[index]);
    scrollToItem(entries_[index]);
}

QString DirectoryList::highlightedPath() const {
    return entryPath(highlightedIndex());
}

QRect DirectoryList::entryRect(int index) const {
    if (index < 0 || index >= entries_.size())
        return QRect();
    return visualItemRect(entries_[index]);
}

void DirectoryList::drawBranches(QPainter*, const QRect&, const QModelIndex&) const {
    // Every level is always open: no expand and collapse marks, only the
    // indentation.
}

void DirectoryList::focusOutEvent(QFocusEvent* event) {
    QTreeWidget::focusOutEvent(event);
    // Switching to another window or opening a menu is no leaving of the list.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit lostFocus();
}

void DirectoryList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter opens the highlighted directory, as a double click does.
        setPath(highlightedPath());
        // The key stops here and does not reach the dialog, where Enter could press a button.
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

} // namespace sorvane::chooser
