/*
 * Holds the file names of one directory as last read and shows those the current pattern matches.
 * A new path reads the disk and replaces the stored names, while a new pattern filters the stored
 * names again without reading. Both routes end in showMatches, which rebuilds the rows.
 */
#include "chooser/file_list.h"

#include "chooser/directory_reader.h"
#include "chooser/file_pattern.h"
#include "platform/path.h"

namespace sorvane::chooser {

FileList::FileList(QWidget* parent)
    : QListWidget(parent), pattern_(QString::fromUtf8(kAllFiles.data(), kAllFiles.size())) {
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
}

bool FileList::setPath(const QString& path) {
    const std::string clean =
        platform::absoluteCleanPath(path.toStdString(), platform::currentDirectory());
    std::optional<DirectoryContents> contents = readDirectory(clean);
    if (!contents)
        return false;
    // The members change only after a successful read, so a failure leaves path, names and rows in
    // step.
    path_ = QString::fromStdString(clean);
    files_ = std::move(contents->files);
    showMatches();
    return true;
}

void FileList::refresh() {
    if (!path_.isEmpty())
        setPath(path_);
}

bool FileList::setPattern(const QString& pattern) {
    if (patternRefused(pattern.toStdString()))
        return false;
    pattern_ = pattern;
    showMatches();
    return true;
}

QStringList FileList::names() const {
    QStringList list;
    for (int i = 0; i < count(); ++i)
        list << item(i)->text();
    return list;
}

void FileList::showMatches() {
    const FilePattern pattern(pattern_.toStdString());
    QStringList shown;
    for (const std::string& name : files_) {
        if (pattern.matches(name))
            shown << QString::fromStdString(name);
    }
    // Repaints are held back so that the cleared list isn't drawn before it is refilled.
    setUpdatesEnabled(false);
    clear();
    addItems(shown);
    setUpdatesEnabled(true);
}

} // namespace sorvane::chooser
