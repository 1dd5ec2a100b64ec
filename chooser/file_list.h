// The file list: the files of one directory that match a pattern, for
// display only.
#pragma once

#include <QListWidget>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace sorvane::chooser {

class FileList : public QListWidget {
    Q_OBJECT
public:
    explicit FileList(QWidget* parent = nullptr);

    QString path() const { return path_; }
    // Shows the files of a directory. Returns false and keeps what it shows
    // when the directory cannot be read.
    bool setPath(const QString& path);
    // Reads the directory again.
    void refresh();

    QString pattern() const { return pattern_; }
    // Returns false and keeps the pattern when it is refused.
    bool setPattern(const QString& pattern);

    // The names shown, top to bottom.
    QStringList names() const;

private:
    void showMatches();

    QString path_;
    QString pattern_;
    std::vector<std::string> files_;
};

} // namespace sorvane::chooser
