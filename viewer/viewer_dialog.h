// The viewer dialog: pick or type the viewer program, browse for one on disk,
// or revert the list to the defaults. It holds the viewer list, so it is
// created hidden at start-up and only ever hidden when closed.
#pragma once

#include "viewer/viewer_list.h"

#include <QDialog>
#include <QPoint>
#include <optional>

class QAbstractButton;
class QComboBox;
class QLabel;
class QPushButton;

namespace sorvane {

namespace platform {
class ClickableLabel;
}

class frmViewerSpec : public QDialog {
    Q_OBJECT
public:
    // optionView: the main window's View option, whose caption names the
    // chosen viewer. The list starts in its design state.
    explicit frmViewerSpec(QAbstractButton* optionView, QWidget* parent = nullptr);
    ~frmViewerSpec() override;

    ViewerList& viewerList() { return viewerList_; }
    const ViewerList& viewerList() const { return viewerList_; }

    QLabel* labelHeading;
    QLabel* lblViewerSpec;
    QComboBox* comboSpecifyViewer;
    QPushButton* cmdBrowse;
    QPushButton* cmdOK;
    QPushButton* commandCancel;
    QPushButton* commandResetViewerList;
    QLabel* Label1;
    platform::ClickableLabel* Label4;
    platform::ClickableLabel* imagePrintDirectory;

signals:
    // The user confirmed "&Revert to Defaults": the dialog has hidden itself
    // and the owner replaces it by a new one in the design state.
    void revertConfirmed();

public slots:
    void cmdOK_Click();
    void commandCancel_Click();
    void commandResetViewerList_Click();
    void cmdBrowse_Click();

    // Esc and the close box hide the dialog like "&Cancel".
    void reject() override;

    // Shown again, the dialog goes back where it was when it was hidden.
    void setVisible(bool visible) override;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void createControls();

    QAbstractButton* optionView_;
    ViewerList viewerList_;
    std::optional<QPoint> lastPlace_;
};

} // namespace sorvane
