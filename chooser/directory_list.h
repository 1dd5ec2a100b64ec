// The directory list: the chosen path with its parents above it and its
// subdirectories below, each entry indented by its depth.
#pragma once

#include <QString>
#include <QStringList>
#include <QTreeWidget>

namespace sorvane::chooser {

class DirectoryList : public QTreeWidget {
    Q_OBJECT
public:
    explicit DirectoryList(QWidget* parent = nullptr);

    // The chosen directory, a clean absolute path.
    QString path() const { return path_; }
    // Chooses a directory (relative paths are taken from the current
    // directory). When the directory cannot be read the list keeps its path
    // and entries, highlights the chosen path again and returns false.
    // Reports a change when the path differs.
    bool setPath(const QString& path);
    // Reads the chosen directory again, keeping the highlighted entry.
    void refresh();

    // Entries top to bottom: the root, the parents, the chosen path, then its
    // subdirectories.
    int entryCount() const { return static_cast<int>(entries_.size()); }
    QString entryPath(int index) const;
    // The entry of the chosen path.
    int pathIndex() const { return pathIndex_; }
    // The highlighted entry (single click or arrow keys), -1 for none.
    int highlightedIndex() const;
    void setHighlightedIndex(int index);
    QString highlightedPath() const;
    // The on-screen rectangle of an entry within the viewport.
    QRect entryRect(int index) const;

signals:
    void changed();
    // The list lost the keyboard focus to another control of its window.
    void lostFocus();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect,
                      const QModelIndex& index) const override;

private:
    bool show(const QString& path, const QString& highlight);

    QString path_;
    QList<QTreeWidgetItem*> entries_;
    int pathIndex_ = -1;
};

} // namespace sorvane::chooser
