// The drive list: the mounted file systems a user picks from.
#pragma once

#include "chooser/drives.h"

#include <QComboBox>
#include <functional>
#include <vector>

namespace sorvane::chooser {

class DriveList : public QComboBox {
    Q_OBJECT
public:
    using MountTableSource = std::function<std::vector<MountEntry>()>;

    explicit DriveList(QWidget* parent = nullptr);

    // The system's mount table, without mount points that are no directory
    // (files bound into place).
    static std::vector<MountEntry> systemMountTable();

    // Where the mount table comes from; the system's by default.
    void setMountTableSource(MountTableSource source);
    // Reads the mount table again and keeps the drive shown when it is still
    // there.
    void refreshDrives();

    // The mount point of the drive shown; empty when there is none.
    QString drive() const;
    // Shows the drive that holds the path. Does not report a change.
    void setDrive(const QString& path);
    // The mount points offered, in order.
    QStringList drives() const;

signals:
    // The user chose another drive than the one shown before.
    void changed();

protected:
    void showPopup() override;

private:
    void chosen(int index);

    MountTableSource source_;
    std::vector<MountEntry> drives_;
    QString shown_;
    // The path last given to setDrive: when its drive goes away the list
    // falls back to the drive that now holds the path.
    QString heldPath_;
};

namespace testing {
// Drive lists created from now on read this mount table instead of the
// system's; an empty function restores the system's.
void replaceMountTable(DriveList::MountTableSource source);
} // namespace testing

} // namespace sorvane::chooser
