// The directory chooser: drive, directory and file pattern composed into the
// main window's directory text.
#pragma once

#include <QDialog>

class QLineEdit;

namespace sorvane {

class frmChooseDirectory : public QDialog {
    Q_OBJECT
public:
    // textDirectory: the main window's directory text, read on the first
    // showing and written by "&OK".
    explicit frmChooseDirectory(QLineEdit* textDirectory, QWidget* parent = nullptr);
    ~frmChooseDirectory() override;
};

} // namespace sorvane
