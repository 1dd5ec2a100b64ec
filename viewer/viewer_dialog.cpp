/*
 * Builds the viewer dialog at a fixed size and turns its buttons into changes of the viewer list.
 * The constructor creates the controls first and only then ties viewerList_ to the combo box,
 * which holds the list's data. Ok applies the text shown and writes the resulting caption on the
 * View option; Browse changes the text alone; Revert asks, hides and leaves the replacement to
 * whoever receives revertConfirmed. Closing only hides, and hideEvent records in lastPlace_ the
 * position that setVisible restores.
 */
#include "viewer/viewer_dialog.h"

#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "viewer/viewer_rules.h"
#include "widgets/widgets.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>

namespace sorvane {
namespace {

// Starts from a copy of the widget's own font, so an empty family keeps the inherited one, as the
// heading does.
QFont fontOf(const QWidget* widget, const QString& family, double pointSize, bool bold) {
    QFont font = widget->font();
    if (!family.isEmpty()) {
        font.setFamily(family);
    }
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

} // namespace

// viewerList_ starts on a null combo box, because the box does not exist until createControls()
// has run; nothing may go through the list before it is assigned below.
frmViewerSpec::frmViewerSpec(QAbstractButton* optionView, QWidget* parent)
    : QDialog(parent), optionView_(optionView), viewerList_(nullptr) {
    setObjectName(QStringLiteral("frmViewerSpec"));
    setWindowTitle(QStringLiteral("Sorvane - Choose a file viewer"));
    // With CustomizeWindowHint the window gets only the title bar parts named here, so no maximize
    // button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    platform::setFixedOuterSizeTwips(this, 6660, 2490);
    setFont(fontOf(this, platform::sansFamily(), 8.25, false));

    createControls();

    // Without this chain Tab would follow the order of creation, in which the Revert button comes
    // before Ok and Cancel.
    setTabOrder(comboSpecifyViewer, cmdBrowse);
    setTabOrder(cmdBrowse, cmdOK);
    setTabOrder(cmdOK, commandCancel);
    setTabOrder(commandCancel, commandResetViewerList);
    platform::describeForScreenReaders(this);

    // Design state of the list: four entries, the text "notepad", nothing
    // selected.
    viewerList_ = ViewerList(comboSpecifyViewer);
    for (const char* viewer : kDesignViewers) {
        comboSpecifyViewer->addItem(QString::fromUtf8(viewer));
    }
    // Adding to an empty box selects its first entry, so the selection is taken back here. That
    // also clears the edit text, which is why the text is set afterwards.
    comboSpecifyViewer->setCurrentIndex(-1);
    comboSpecifyViewer->setEditText(QString::fromUtf8(kDesignViewerText));

    connect(cmdOK, &QPushButton::clicked, this, &frmViewerSpec::cmdOK_Click);
    connect(commandCancel, &QPushButton::clicked, this, &frmViewerSpec::commandCancel_Click);
    connect(commandResetViewerList, &QPushButton::clicked, this,
            &frmViewerSpec::commandResetViewerList_Click);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmViewerSpec::cmdBrowse_Click);
}

// The heading and the credit, the viewer box with its label and Browse
// button, and the three buttons below.
void frmViewerSpec::createControls() {
    labelHeading = new QLabel(QStringLiteral("Sorvane - Choose a Viewer"), this);
    labelHeading->setObjectName(QStringLiteral("labelHeading"));
    labelHeading->setFont(fontOf(this, {}, 12, true));
    // Positions are fixed, with no layout behind them, which suits a window that cannot be
    // resized. The right-hand column starts at 336 and is 90 wide, so the credit texts, Browse and
    // Cancel all end at 426.
    labelHeading->setGeometry(10, 8, 270, 24);

    const platform::Credit credit = platform::makeCredit(this, 32, true);
    imagePrintDirectory = credit.icon;
    imagePrintDirectory->setGeometry(300, 6, 32, 32);
    Label1 = credit.freewareBy;
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(336, 6, 90, 16);
    Label4 = credit.author;
    Label4->setAlignment(Qt::AlignCenter);
    Label4->setGeometry(336, 22, 90, 16);

    lblViewerSpec = new QLabel(QStringLiteral("Send output to:"), this);
    lblViewerSpec->setObjectName(QStringLiteral("lblViewerSpec"));
    lblViewerSpec->setFont(fontOf(this, platform::sansFamily(), 9.75, true));
    lblViewerSpec->setGeometry(10, 44, 200, 18);

    comboSpecifyViewer = new QComboBox(this);
    comboSpecifyViewer->setObjectName(QStringLiteral("comboSpecifyViewer"));
    comboSpecifyViewer->setEditable(true);
    // The list changes only through the dialog's buttons: Enter must not add
    // the text, and typing must not be completed from the entries.
    comboSpecifyViewer->setInsertPolicy(QComboBox::NoInsert);
    comboSpecifyViewer->setCompleter(nullptr);
    comboSpecifyViewer->setToolTip(QStringLiteral("Choose a viewer or type your own"));
    comboSpecifyViewer->setGeometry(10, 64, 316, 24);
    lblViewerSpec->setBuddy(comboSpecifyViewer);

    cmdBrowse = new QPushButton(QStringLiteral("Browse ..."), this);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse->setFont(fontOf(this, platform::sansFamily(), 8.25, false));
    cmdBrowse->setToolTip(QStringLiteral("Find a viewer on your system"));
    cmdBrowse->setGeometry(336, 64, 90, 24);

    commandResetViewerList = new QPushButton(QStringLiteral("&Revert to Defaults"), this);
    commandResetViewerList->setObjectName(QStringLiteral("commandResetViewerList"));
    commandResetViewerList->setToolTip(
        QStringLiteral("Replaces the list of viewers to a basic four"));
    commandResetViewerList->setGeometry(10, 100, 130, 26);

    cmdOK = new QPushButton(QStringLiteral("&Ok"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setFont(fontOf(this, platform::sansFamily(), 9.75, false));
    cmdOK->setToolTip(QStringLiteral("Apply the viewer"));
    cmdOK->setDefault(true);
    cmdOK->setGeometry(240, 100, 90, 26);

    commandCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    commandCancel->setObjectName(QStringLiteral("commandCancel"));
    commandCancel->setGeometry(336, 100, 90, 26);
}

frmViewerSpec::~frmViewerSpec() = default;

// The caption comes from the text as typed, while the box then shows the matching entry: "
// edit.com " selects "edit.com" but keeps its blanks in the caption. Without an optionView_ only
// the list changes.
void frmViewerSpec::cmdOK_Click() {
    const std::string caption = viewerList_.applyTypedViewer();
    hide();
    if (optionView_) {
        optionView_->setText(QString::fromStdString(caption));
    }
}

void frmViewerSpec::commandCancel_Click() {
    // Nothing is undone: a typed text stays and is the next listing's viewer.
    hide();
}

// QDialog::reject() is not called, so this way out emits no rejected or finished signal.
void frmViewerSpec::reject() {
    commandCancel_Click();
}

void frmViewerSpec::commandResetViewerList_Click() {
    const auto answer = platform::messageBox(
        QStringLiteral("Restore your list of ASCII viewers to the default list?"),
        QStringLiteral("Sorvane - Reset Sorvane Viewers?"), platform::MessageButtons::YesNo, this);
    // Any answer but Yes leaves the dialog open and the list as it was.
    if (answer != platform::MessageAnswer::Yes) {
        return;
    }
    hide();
    emit revertConfirmed();
    if (optionView_) {
        optionView_->setText(QStringLiteral("&View with notepad.exe"));
    }
}

// Both show() and hide() come through here. Only a change from hidden to shown moves the window;
// before the first hide lastPlace_ is empty and the toolkit chooses the place.
void frmViewerSpec::setVisible(bool visible) {
    // Placed by hand, the dialog is not placed anew by the toolkit, which
    // under some window managers puts it a title bar lower each time.
    if (visible && !isVisible() && lastPlace_) {
        move(*lastPlace_);
    }
    QDialog::setVisible(visible);
}

// A spontaneous event comes from the window system, for example on minimizing, and is not a
// closing to remember. pos() counts the window frame, as move() does, so the stored place can be
// handed back unchanged.
void frmViewerSpec::hideEvent(QHideEvent* event) {
    if (!event->spontaneous()) {
        lastPlace_ = pos();
    }
    QDialog::hideEvent(event);
}

// Changes only the edit text: the selected position stays, so until Ok the two can disagree.
void frmViewerSpec::cmdBrowse_Click() {
    platform::OpenFileOptions options;
    options.flags = platform::kOpenFlagExplorer | platform::kOpenFlagHideReadOnly;
    options.cancelError = true;
    options.title = QStringLiteral("Sorvane - Specify ASCII file viewer ...");
    options.filter = QStringLiteral(
        "Executable Files (*.exe,*.com,*.bat)|*.exe;*.com;*.bat|All Files (*.*)|*.*");
    // A dialog that fails or is cancelled leaves the text as it was.
    const platform::OpenFileResult result = platform::showOpenFileDialog(this, options);
    if (result.error != 0 || result.fileName.isEmpty()) {
        return;
    }
    // The chosen file is not added to the list until "&Ok".
    viewerList_.setCurrentText(result.fileName.toStdString());
}

} // namespace sorvane
