#include "chooser/choose_directory.h"

#include "chooser/directory_list.h"
#include "chooser/directory_reader.h"
#include "chooser/drive_list.h"
#include "chooser/file_list.h"
#include "chooser/file_pattern.h"
#include "platform/path.h"
#include "widgets/widgets.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <functional>
#include <utility>

namespace sorvane {

namespace {

const QString kAllFiles = QStringLiteral("*.*");
const QColor kTextColour(0x80, 0x00, 0x00);

// The pattern box: reports getting the focus, and keeps the whole text
// selected when the focus came with a mouse click (the click would otherwise
// put the caret where it landed).
class SearchSpecEdit : public QLineEdit {
public:
    SearchSpecEdit(std::function<void()> gotFocus, QWidget* parent)
        : QLineEdit(parent), gotFocus_(std::move(gotFocus)) {}

protected:
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        if (event->reason() == Qt::ActiveWindowFocusReason ||
            event->reason() == Qt::PopupFocusReason)
            return;
        focusedByClick_ = event->reason() == Qt::MouseFocusReason;
        gotFocus_();
    }
    void mousePressEvent(QMouseEvent* event) override {
        QLineEdit::mousePressEvent(event);
        if (focusedByClick_) {
            focusedByClick_ = false;
            gotFocus_();
        }
    }

private:
    std::function<void()> gotFocus_;
    bool focusedByClick_ = false;
};

} // namespace

frmChooseDirectory::frmChooseDirectory(QLineEdit* textDirectory, QWidget* parent)
    : QDialog(parent), textDirectory_(textDirectory) {
    setWindowTitle(QStringLiteral("Sorvane - Choose Directory to List"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(false);
    setSizeGripEnabled(false);

    setFont(platform::sansFont(platform::kWindowPointSize, true));
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, kTextColour);
    colours.setColor(QPalette::Text, kTextColour);
    colours.setColor(QPalette::ButtonText, kTextColour);
    setPalette(colours);

    createControls();
    platform::setFixedOuterSizeTwips(this, 7845, 4800);

    // The window is created on its first showing: its load handler runs now.
    Form_Load();
}

frmChooseDirectory::~frmChooseDirectory() = default;

void frmChooseDirectory::createControls() {
    labelHeading = new QLabel(QStringLiteral("Sorvane - Choose a Directory to List"), this);
    QFont heading = font();
    heading.setPointSizeF(12);
    heading.setBold(true);
    labelHeading->setFont(heading);

    // Each list is named by the label above it, for screen readers too.
    Label1 = new QLabel(QStringLiteral("Drive :"), this);
    drvList = new chooser::DriveList(this);
    drvList->setObjectName(QStringLiteral("drvList"));
    drvList->setToolTip(QStringLiteral("Choose a mapped drive"));
    Label1->setBuddy(drvList);

    Label3 = new QLabel(QStringLiteral("Directory :"), this);
    folderList = new chooser::DirectoryList(this);
    folderList->setObjectName(QStringLiteral("folderList"));
    folderList->setToolTip(QStringLiteral("Choose a directory"));
    Label3->setBuddy(folderList);

    lblCriteria = new QLabel(QStringLiteral("File.ext :"), this);
    txtSearchSpec = new SearchSpecEdit([this] { txtSearchSpec_GotFocus(); }, this);
    txtSearchSpec->setObjectName(QStringLiteral("txtSearchSpec"));
    txtSearchSpec->setToolTip(QStringLiteral("Type the file.ext within directories (folders)"));
    lblCriteria->setBuddy(txtSearchSpec);
    filList = new chooser::FileList(this);
    filList->setObjectName(QStringLiteral("filList"));
    // The files the pattern matches, below it; no label of its own.
    filList->setAccessibleName(QStringLiteral("Matching files"));

    // No default button: Enter in the directory list opens the highlighted
    // directory, and a button answers Enter only while it has the focus.
    commandOK = new QPushButton(QStringLiteral("&OK"), this);
    commandOK->setObjectName(QStringLiteral("commandOK"));
    commandOK->setToolTip(QStringLiteral("Apply"));
    commandOK->setAutoDefault(false);
    commandOK->setMinimumHeight(platform::twipsToPixels(735));
    commandCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    commandCancel->setObjectName(QStringLiteral("commandCancel"));
    commandCancel->setAutoDefault(false);

    const platform::Credit credit = platform::makeCredit(this, 32, true);
    Label2 = credit.freewareBy;
    Label2->setAlignment(Qt::AlignHCenter);
    Label4 = credit.author;
    Label4->setAlignment(Qt::AlignHCenter);
    imagePrintDirectory = credit.icon;
    imagePrintDirectory->setAlignment(Qt::AlignHCenter);

    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    left->addWidget(Label1);
    left->addWidget(drvList);
    left->addSpacing(4);
    left->addWidget(Label3);
    left->addWidget(folderList, 1);

    auto* middle = new QVBoxLayout;
    middle->setSpacing(2);
    middle->addWidget(lblCriteria);
    middle->addWidget(txtSearchSpec);
    middle->addSpacing(4);
    middle->addWidget(filList, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    right->addSpacing(Label1->sizeHint().height() + 2);
    right->addWidget(commandOK);
    right->addWidget(commandCancel);
    right->addStretch(1);
    right->addWidget(imagePrintDirectory);
    right->addWidget(Label2);
    right->addWidget(Label4);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(10);
    columns->addLayout(left, 5);
    columns->addLayout(middle, 4);
    columns->addLayout(right, 0);
    commandOK->setFixedWidth(platform::twipsToPixels(1335));
    commandCancel->setFixedWidth(platform::twipsToPixels(1335));

    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(10, 6, 10, 10);
    window->setSpacing(6);
    window->addWidget(labelHeading);
    window->addLayout(columns, 1);

    setTabOrder(drvList, folderList);
    setTabOrder(folderList, txtSearchSpec);
    setTabOrder(txtSearchSpec, filList);
    setTabOrder(filList, commandOK);
    setTabOrder(commandOK, commandCancel);
    platform::describeForScreenReaders(this);

    connect(drvList, &chooser::DriveList::changed, this, &frmChooseDirectory::DrvList_Change);
    connect(folderList, &chooser::DirectoryList::changed, this,
            &frmChooseDirectory::folderList_Change);
    connect(folderList, &chooser::DirectoryList::lostFocus, this,
            &frmChooseDirectory::folderList_LostFocus);
    connect(txtSearchSpec, &QLineEdit::textChanged, this,
            &frmChooseDirectory::txtSearchSpec_Change);
    connect(commandOK, &QPushButton::clicked, this, &frmChooseDirectory::commandOK_Click);
    connect(commandCancel, &QPushButton::clicked, this, &frmChooseDirectory::commandCancel_Click);
}

void frmChooseDirectory::Form_Load() {
    // The directory text may end in a file pattern or name nothing that
    // exists: the list opens at the nearest folder that can be read.
    const QString text = textDirectory_ ? textDirectory_->text() : QString();
    folderList->setPath(QString::fromStdString(
        chooser::nearestReadableDirectory(text.toStdString(), platform::currentDirectory())));
    drvList->setDrive(folderList->path());
    txtSearchSpec->setText(kAllFiles);
}

void frmChooseDirectory::DrvList_Change() {
    if (!folderList->setPath(drvList->drive())) {
        // The drive cannot be read: the drive list returns to the drive the
        // directory list still shows.
        drvList->setDrive(folderList->path());
    }
}

void frmChooseDirectory::folderList_Change() {
    filList->setPath(folderList->path());
    // The directory list reaches every mounted file system from the root, so
    // the drive list follows the drive that holds the chosen path.
    drvList->setDrive(folderList->path());
}

void frmChooseDirectory::folderList_LostFocus() {
    folderList->setPath(folderList->highlightedPath());
}

void frmChooseDirectory::txtSearchSpec_Change() {
    if (!filList->setPattern(txtSearchSpec->text())) {
        txtSearchSpec->setText(kAllFiles);
        filList->setPattern(kAllFiles);
    }
}

void frmChooseDirectory::txtSearchSpec_GotFocus() {
    txtSearchSpec->setSelection(0, static_cast<int>(txtSearchSpec->text().size()));
}

void frmChooseDirectory::commandOK_Click() {
    const QString path = folderList->path();
    if (textDirectory_) {
        textDirectory_->setText(QString::fromStdString(
            platform::joinPath(path.toStdString(), txtSearchSpec->text().toStdString())));
    }
    hide();
}

void frmChooseDirectory::commandCancel_Click() {
    hide();
}

void frmChooseDirectory::reject() {
    commandCancel_Click();
}

void frmChooseDirectory::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (!shownBefore_) {
        shownBefore_ = true;
        return;
    }
    // Shown again: same drive, directory and pattern, with what changed on
    // disk in the meantime.
    drvList->refreshDrives();
    folderList->refresh();
    filList->refresh();
    drvList->setDrive(folderList->path());
}

} // namespace sorvane
