#include "chooser/directory_list.h"

#include "chooser/directory_reader.h"
#include "platform/path.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>

namespace sorvane::chooser {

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
    if (clean == path_ && !entries_.isEmpty()) {
        setHighlightedIndex(pathIndex_);
        return true;
    }
    if (!show(clean, clean)) {
        setHighlightedIndex(pathIndex_);
        return false;
    }
    emit changed();
    return true;
}

void DirectoryList::refresh() {
    if (!path_.isEmpty())
        show(path_, highlightedPath());
}

bool DirectoryList::show(const QString& path, const QString& highlight) {
    const std::optional<DirectoryContents> contents = readDirectory(path.toStdString());
    if (!contents)
        return false;

    const QSignalBlocker quiet(this);
    clear();
    entries_.clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);

    // The root and each parent down to the chosen path, one level deeper each.
    QTreeWidgetItem* parent = new QTreeWidgetItem(this, QStringList(QStringLiteral("/")));
    parent->setData(0, Qt::UserRole, QStringLiteral("/"));
    parent->setIcon(0, openIcon);
    entries_.append(parent);
    QString walked;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        walked += QLatin1Char('/') + part;
        auto* item = new QTreeWidgetItem(parent, QStringList(part));
        item->setData(0, Qt::UserRole, walked);
        item->setIcon(0, openIcon);
        entries_.append(item);
        parent = item;
    }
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
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

} // namespace sorvane::chooser
