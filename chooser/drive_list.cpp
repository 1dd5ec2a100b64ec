/*
 * Fills a combo box from a mount table and tells listeners when the user picks a different drive.
 * Entries run from source_ through userDrives into drives_, and each becomes an item whose data is
 * the bare mount point, since the text may carry a label as well. shown_ holds the mount point of
 * the current item and is set along with it, so that chosen can tell a real change from a repeated
 * pick.
 */
#include "chooser/drive_list.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <QStyle>

namespace sorvane::chooser {

namespace {
DriveList::MountTableSource& replacedMountTable() {
    // Built on the first call, so it is ready however early a caller asks for it.
    static DriveList::MountTableSource source;
    return source;
}
} // namespace

void testing::replaceMountTable(DriveList::MountTableSource source) {
    replacedMountTable() = std::move(source);
}

DriveList::DriveList(QWidget* parent)
    : QComboBox(parent),
      source_(replacedMountTable() ? replacedMountTable() : MountTableSource(&systemMountTable)) {
    setEditable(false);
    // activated comes from user picks, not from setCurrentIndex, and also when the current entry
    // is picked again.
    connect(this, &QComboBox::activated, this, &DriveList::chosen);
    refreshDrives();
}

std::vector<MountEntry> DriveList::systemMountTable() {
#ifdef _WIN32
    return logicalDrives();
#else
    std::vector<MountEntry> table;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        if (!QFileInfo(root).isDir())
            continue;
        table.push_back(MountEntry{root.toStdString(), volume.fileSystemType().toStdString(),
                                   volume.device().toStdString(), volume.name().toStdString()});
    }
    return table;
#endif
}

void DriveList::setMountTableSource(MountTableSource source) {
    source_ = std::move(source);
    refreshDrives();
}

void DriveList::refreshDrives() {
    const QString keep = shown_;
    drives_ = userDrives(source_ ? source_() : std::vector<MountEntry>{});
    const QIcon icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    // clear, addItem and setCurrentIndex would otherwise announce passing index changes.
    const QSignalBlocker quiet(this);
    clear();
    for (const MountEntry& entry : drives_) {
        QString text = QString::fromStdString(entry.mountPoint);
        if (!entry.name.empty())
            text += QStringLiteral("  [%1]").arg(QString::fromStdString(entry.name));
        addItem(icon, text, QString::fromStdString(entry.mountPoint));
    }
    // On POSIX, with the stick /media/user/STICK gone, /media/user/STICK/docs held and no closer
    // mount, findData gives -1 and the path lookup lands on /, index 0.
    int index = findData(keep);
    if (index < 0 && !heldPath_.isEmpty())
        index = driveIndexOfPath(drives_, heldPath_.toStdString());
    setCurrentIndex(index);
    shown_ = index >= 0 ? itemData(index).toString() : QString();
}

QString DriveList::drive() const {
    return shown_;
}

// A path that no drive holds gives -1, which leaves nothing selected and shown_ empty.
void DriveList::setDrive(const QString& path) {
    heldPath_ = path;
    const int index = driveIndexOfPath(drives_, path.toStdString());
    const QSignalBlocker quiet(this);
    setCurrentIndex(index);
    shown_ = index >= 0 ? itemData(index).toString() : QString();
}

QStringList DriveList::drives() const {
    QStringList list;
    for (const MountEntry& entry : drives_)
        list << QString::fromStdString(entry.mountPoint);
    return list;
}

void DriveList::showPopup() {
    // A stick plugged in since the last look shows up when the list opens.
    refreshDrives();
    QComboBox::showPopup();
}

void DriveList::chosen(int index) {
    const QString mountPoint = itemData(index).toString();
    if (mountPoint == shown_)
        return;
    shown_ = mountPoint;
    emit changed();
}

} // namespace sorvane::chooser
