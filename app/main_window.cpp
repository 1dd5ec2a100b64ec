/*
 * Builds the main window at fixed positions and turns its controls into options, settings and
 * listing commands. The constructor makes and connects the controls; Form_Load must follow, as it
 * fills the directory box, creates the viewer dialog and restores the settings. From then on the
 * controls hold the state: readOptions gathers them for saving and for the listing script, and
 * applySettings writes stored values back. The sort boxes also depend on the priority count in
 * Main, which Reset clears and loadSettingsFile recomputes. Closing, by whatever control, goes
 * through endProgram, which hides the windows and emits programEnding.
 */
#include "app/main_window.h"

#include "app/creating_notice.h"
#include "app/listing_windows.h"
#include "app/main_module.h"
#include "app/sort_selector.h"
#include "app/start_directory.h"
#include "chooser/choose_directory.h"
#include "engine/listing_script.h"
#include "platform/message_box.h"
#include "platform/path.h"
#include "platform/program_directory.h"
#include "resources/resources.h"
#include "settings/settings.h"
#include "viewer/viewer_dialog.h"
#include "viewer/viewer_rules.h"
#include "widgets/widgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <array>

namespace sorvane {
namespace {

const QString kTips = QStringLiteral(
    "Tips: Associate this program with the \"Folders\" file type, new action \"Print "
    "Directory Listing\".  The Listing will be saved as PrintDirectory.txt in the Sorvane "
    "directory.  To make SORVANE.BAT exit automatically, set its  properties to 'Close on "
    "Exit'.");

// The grey that the sort boxes other than the Name box are designed with; the
// first Reset paints over it.
const QColor kSortBoxDesignGrey(0xC0, 0xC0, 0xC0);

// Reads the bytes as UTF-8, the counterpart of toStdString in readOptions, so that text survives
// the way from a control to the options and back.
QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Keys that would edit a text box without being a character: they are
// swallowed in the sort boxes so that their text only changes by clicks.
bool editsWithoutCharacter(const QKeyEvent* key) {
    // Delete is tested by key code and so matches with any modifiers; the others follow the
    // platform's shortcut bindings. Tab and the arrow keys match nothing here and still reach the
    // box.
    return key->key() == Qt::Key_Delete || key->matches(QKeySequence::Paste) ||
           key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Undo) ||
           key->matches(QKeySequence::Redo) || key->matches(QKeySequence::DeleteEndOfWord) ||
           key->matches(QKeySequence::DeleteStartOfWord) ||
           key->matches(QKeySequence::DeleteEndOfLine) ||
           key->matches(QKeySequence::DeleteCompleteLine);
}

// A key that delivers a character to a text box: a printable character
// without Ctrl or Alt, or Backspace.
bool isCharacterKey(const QKeyEvent* key) {
    // Tested before the modifiers, so Ctrl+Backspace counts too. Its text would be a control
    // character, which the isPrint test below rejects.
    if (key->key() == Qt::Key_Backspace) {
        return true;
    }
    // With one of these keys held the press is a shortcut and not typing: Ctrl+A is refused here.
    // Shift is not in the mask, so Shift+A still counts as a character.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;
    }
    // Function and arrow keys bring an empty text, and at(0) needs at least one character, hence
    // the order of the two tests. A space is printable and counts; Tab and Enter are not.
    const QString text = key->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

} // namespace

// script_ keeps to the user interface passed as *windows_, so windows_ has to be constructed
// first; that follows the order of the member declarations, not of this list. No settings are read
// here, so a window that was just constructed shows its design state until Form_Load runs.
frmSorvane::frmSorvane(QWidget* parent)
    : QWidget(parent), windows_(std::make_unique<ListingWindows>(this)),
      script_(std::make_unique<ListingScript>(*windows_)) {
    setObjectName(QStringLiteral("frmSorvane"));
    setWindowTitle(QStringLiteral("Sorvane"));
    // CustomizeWindowHint turns off the default title bar hints, so the wanted ones are listed one
    // by one. The maximize button is left out, in keeping with the fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(picture(QStringLiteral(":/sorvane/icon.png"), 32, 32)));
    // A twip is 1/1440 inch, so at 96 dots per inch these are 636 by 327 pixels. The columns are
    // placed in pixels and reach x = 620 and y = 294; a change to either side must be checked
    // against the other.
    platform::setFixedOuterSizeTwips(this, 9540, 4905);
    QFont base = font();
    base.setFamily(platform::sansFamily());
    base.setPointSizeF(8.25);
    // Must precede the building of the columns, because they take copies of font() for their
    // controls.
    setFont(base);

    // The left column comes first: the tab order set at the end of buildRightColumn runs through
    // its controls as well.
    buildLeftColumn();
    buildRightColumn();

    // The design text was given to the box before this connection existed, so the window keeps its
    // plain title until the text changes.
    connect(textDirectory, &QLineEdit::textChanged, this, &frmSorvane::textDirectory_Change);
    connect(commandOK, &QPushButton::clicked, this, &frmSorvane::commandOK_Click);
    connect(commandViewPreviousReport, &QPushButton::clicked, this,
            &frmSorvane::commandViewPreviousReport_Click);
    connect(commandPrintPreviousReport, &QPushButton::clicked, this,
            &frmSorvane::commandPrintPreviousReport_Click);
    connect(commandCancel, &QPushButton::clicked, this, &frmSorvane::commandCancel_Click);
    connect(commandBrowse, &QPushButton::clicked, this, &frmSorvane::commandBrowse_Click);
    connect(commandSpecifyViewer, &QPushButton::clicked, this,
            &frmSorvane::commandSpecifyViewer_Click);
    connect(Command1, &QPushButton::clicked, this, &frmSorvane::Command1_Click);
    connect(commandRefresh, &QPushButton::clicked, this, &frmSorvane::commandRefresh_Click);
    platform::describeForScreenReaders(this);
}

frmSorvane::~frmSorvane() = default;

// The window's font with its weight set explicitly, so that controls inside
// a frame do not take on the frame's bold caption font.
QFont frmSorvane::regularFont() const {
    // The call matters even when font() is not bold: it marks the weight as explicitly set, and Qt
    // fills in from the parent just those attributes that are not marked.
    QFont regular = font();
    regular.setBold(false);
    return regular;
}

void frmSorvane::buildLeftColumn() {
    const QFont regular = regularFont();
    QFont bold = regular;
    bold.setBold(true);
    QFont large = regular;
    large.setPointSize(12);
    large.setBold(true);

    labelHeading = new QLabel(QStringLiteral("Sorvane - View or Print Directory"), this);
    labelHeading->setObjectName(QStringLiteral("labelHeading"));
    labelHeading->setFont(large);
    labelHeading->setGeometry(8, 6, 292, 24);

    const platform::Credit credit = platform::makeCredit(this, 32, true);
    imagePrintDirectory = credit.icon;
    imagePrintDirectory->setGeometry(176, 32, 32, 32);
    Label2 = credit.freewareBy;
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setGeometry(210, 34, 90, 16);
    Label4 = credit.author;
    Label4->setAlignment(Qt::AlignCenter);
    Label4->setGeometry(210, 50, 90, 16);

    Label1 = new QLabel(QStringLiteral("Direc&tory\\file.ext"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(bold);
    Label1->setGeometry(8, 48, 160, 16);

    textDirectory = new QLineEdit(QStringLiteral("C:\\*.*"), this);
    textDirectory->setObjectName(QStringLiteral("textDirectory"));
    textDirectory->setToolTip(QStringLiteral("Specify path\\file.ext for Directory Listing"));
    textDirectory->setGeometry(8, 68, 248, 24);
    Label1->setBuddy(textDirectory);

    commandBrowse = new QPushButton(QStringLiteral("..."), this);
    commandBrowse->setObjectName(QStringLiteral("commandBrowse"));
    commandBrowse->setFont(large);
    commandBrowse->setToolTip(QStringLiteral("Choose a directory to list"));
    commandBrowse->setGeometry(260, 68, 40, 24);

    Frame4 = new QGroupBox(QStringLiteral("Viewing and Printing ..."), this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    Frame4->setFont(bold);
    Frame4->setGeometry(8, 98, 292, 96);

    // Form_Load replaces this caption with one built from the selected viewer's entry, so the
    // length of the text varies while the width stays at 150 pixels.
    optionView = new platform::ElidingRadioButton(QStringLiteral("&View with"), Frame4);
    optionView->setObjectName(QStringLiteral("optionView"));
    optionView->setFont(regular);
    optionView->setChecked(true);
    optionView->setGeometry(10, 20, 150, 20);

    optionPrintWithoutViewing = new QRadioButton(QStringLiteral("&Print Without Viewing"), Frame4);
    optionPrintWithoutViewing->setObjectName(QStringLiteral("optionPrintWithoutViewing"));
    optionPrintWithoutViewing->setFont(regular);
    optionPrintWithoutViewing->setGeometry(10, 42, 150, 20);

    // setOption finds this group through button->group() and lifts its exclusivity while settings
    // are applied; for the user's clicks the group keeps one button on at a time.
    outputGroup = new QButtonGroup(this);
    outputGroup->addButton(optionView);
    outputGroup->addButton(optionPrintWithoutViewing);

    Image1 = new QLabel(Frame4);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFont(regular);
    Image1->setPixmap(picture(QStringLiteral(":/sorvane/picture.png"), 24, 24));
    // A disabled label draws its pixmap greyed out.
    Image1->setEnabled(false);
    Image1->setGeometry(14, 66, 24, 24);

    commandViewPreviousReport = new QPushButton(QStringLiteral("View Pre&vious Report"), Frame4);
    commandViewPreviousReport->setObjectName(QStringLiteral("commandViewPreviousReport"));
    commandViewPreviousReport->setFont(regular);
    commandViewPreviousReport->setToolTip(
        QStringLiteral("Send the previous Directory Listing to your Viewer"));
    commandViewPreviousReport->setGeometry(162, 18, 122, 24);

    commandPrintPreviousReport = new QPushButton(QStringLiteral("Print Previ&ous Report"), Frame4);
    commandPrintPreviousReport->setObjectName(QStringLiteral("commandPrintPreviousReport"));
    commandPrintPreviousReport->setFont(regular);
    commandPrintPreviousReport->setToolTip(
        QStringLiteral("Send the previous Directory Listing to your Printer"));
    commandPrintPreviousReport->setGeometry(162, 43, 122, 24);

    commandSpecifyViewer = new QPushButton(QStringLiteral("C&hange Viewer ..."), Frame4);
    commandSpecifyViewer->setObjectName(QStringLiteral("commandSpecifyViewer"));
    commandSpecifyViewer->setFont(regular);
    commandSpecifyViewer->setToolTip(QStringLiteral("Change your default Viewer for Sorvane"));
    commandSpecifyViewer->setGeometry(162, 68, 122, 24);

    Label3 = new QLabel(kTips, this);
    Label3->setObjectName(QStringLiteral("Label3"));
    // Left to itself a QLabel guesses whether its text is markup. As plain text the tips appear
    // character by character, double spaces included.
    Label3->setTextFormat(Qt::PlainText);
    Label3->setWordWrap(true);
    QFont small = regular;
    small.setPointSizeF(7.5);
    Label3->setFont(small);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label3->setGeometry(8, 198, 292, 68);

    Command1 = new QPushButton(QStringLiteral("Defa&ults"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setToolTip(QStringLiteral("Revert to Sorvane defaults - Restart Sorvane"));
    Command1->setGeometry(8, 268, 92, 24);

    commandCancel = new QPushButton(QStringLiteral("&Close"), this);
    commandCancel->setObjectName(QStringLiteral("commandCancel"));
    commandCancel->setGeometry(106, 268, 92, 24);

    commandOK = new QPushButton(QStringLiteral("&OK"), this);
    commandOK->setObjectName(QStringLiteral("commandOK"));
    commandOK->setFont(bold);
    commandOK->setToolTip(QStringLiteral("Make the listing"));
    // Qt hands Enter on to a default button just inside a QDialog. This window is a plain QWidget,
    // so Enter pressed in another control gets here by way of keyPressEvent.
    commandOK->setDefault(true);
    commandOK->setGeometry(208, 264, 92, 30);

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::VLine);
    Line1->setFrameShadow(QFrame::Sunken);
    Line1->setGeometry(304, 6, 4, 286);
}

QLineEdit* frmSorvane::makeSortBox(QWidget* frame, const char* name, const char* toolTip, int x,
                                   int y) {
    // The design text is one space, and applySettings takes any non-empty text for a chosen
    // priority. Reset therefore empties the boxes before loadSettingsFile reads the controls.
    auto* box = new QLineEdit(QStringLiteral(" "), frame);
    box->setObjectName(QString::fromUtf8(name));
    box->setFont(regularFont());
    box->setToolTip(QString::fromUtf8(toolTip));
    box->setGeometry(x, y, 20, 20);
    box->setTextMargins(0, 0, 0, 0);
    // Its text changes only through clicks and key presses acting as clicks.
    box->setContextMenuPolicy(Qt::NoContextMenu);
    box->setAcceptDrops(false);
    // From here on the window sees the box's events first. eventFilter recognises a box through
    // kSortKeys and sortBox, so a further box needs an entry in both, and one in kResetOrder for
    // Reset to clear it.
    box->installEventFilter(this);
    setSortBoxColor(box, kSortBoxDesignGrey);
    return box;
}

QLabel* frmSorvane::makeSortLabel(QWidget* frame, const char* name, const char* caption,
                                  QLineEdit* box, int x, int y) {
    auto* label = new QLabel(QString::fromUtf8(caption), frame);
    label->setObjectName(QString::fromUtf8(name));
    label->setFont(regularFont());
    // The buddy receives the focus for the label's mnemonic: Alt+N from "&Name" goes to textName.
    // That alone sets no priority; a character key pressed there then acts as a click.
    label->setBuddy(box);
    label->setGeometry(x, y, 120, 20);
    return label;
}

QCheckBox* frmSorvane::makeCheck(QWidget* frame, const char* name, const char* caption,
                                 const char* toolTip, int x, int y, int width) {
    auto* check = new QCheckBox(QString::fromUtf8(caption), frame);
    check->setObjectName(QString::fromUtf8(name));
    check->setFont(regularFont());
    check->setToolTip(QString::fromUtf8(toolTip));
    check->setGeometry(x, y, width, 20);
    return check;
}

void frmSorvane::buildRightColumn() {
    QFont bold = font();
    bold.setBold(true);
    // kLeft counts from the window's edge and leaves 6 pixels after Line1, which ends at 308. The
    // two column values count from the frame's edge: a sort box at 10 is 20 wide and its label
    // starts at 34, and a check box 144 wide ends at 154, just before column B.
    constexpr int kLeft = 314;
    constexpr int kWidth = 306;
    constexpr int kColumnA = 10;
    constexpr int kColumnB = 156;

    Frame2 = new QGroupBox(QStringLiteral("Sort By ... ( Click in Priority Order )"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setFont(bold);
    Frame2->setGeometry(kLeft, 4, kWidth, 110);

    textName = makeSortBox(Frame2, "textName", "Sort by file names", kColumnA, 20);
    lblName = makeSortLabel(Frame2, "lblName", "&Name", textName, kColumnA + 24, 20);
    textExtension =
        makeSortBox(Frame2, "textExtension", "Sort by the file extension", kColumnA, 42);
    lblExtension =
        makeSortLabel(Frame2, "lblExtension", "&Extension", textExtension, kColumnA + 24, 42);
    textSize = makeSortBox(Frame2, "textSize", "Sort by file size", kColumnA, 64);
    lblSize = makeSortLabel(Frame2, "lblSize", "Si&ze", textSize, kColumnA + 24, 64);
    textDateAndTime =
        makeSortBox(Frame2, "textDateAndTime", "Sort by the file date and time", kColumnB, 20);
    lblDateAndTime = makeSortLabel(Frame2, "lblDateAndTime", "&Date and Time", textDateAndTime,
                                   kColumnB + 24, 20);
    textDateLastAccessed =
        makeSortBox(Frame2, "textDateLastAccessed", "Sort by the last date accessed", kColumnB, 42);
    lblDateLastAccessed = makeSortLabel(Frame2, "lblDateLastAccessed", "Date &Last Accessed",
                                        textDateLastAccessed, kColumnB + 24, 42);
    // The Name box is designed with the button face, the one colour of the
    // five that the first Reset keeps for every empty box.
    setSortBoxColor(textName, palette().color(QPalette::Button));

    commandRefresh = new QPushButton(QStringLiteral("Do Not Sor&t"), Frame2);
    commandRefresh->setObjectName(QStringLiteral("commandRefresh"));
    commandRefresh->setFont(regularFont());
    commandRefresh->setToolTip(QStringLiteral("Click here to cancel sorting"));
    commandRefresh->setGeometry(kColumnB, 74, 130, 24);

    checkReverseSort = makeCheck(Frame2, "checkReverseSort", "Re&verse the Sort",
                                 "Sort the no. 1 Priority in reverse order", kColumnA, 86, 144);

    Frame3 = new QGroupBox(QStringLiteral("Show Only ..."), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Frame3->setFont(bold);
    Frame3->setGeometry(kLeft, 118, kWidth, 82);

    checkArchiveReadyFiles =
        makeCheck(Frame3, "checkArchiveReadyFiles", "&Archive-ready Files",
                  "Show files with the Archive flag set (useful for backups)", kColumnA, 18, 144);
    checkDirectories = makeCheck(Frame3, "checkDirectories", "Di&rectories",
                                 "Only show directories (folders)", kColumnA, 38, 144);
    checkReadOnlyFiles =
        makeCheck(Frame3, "checkReadOnlyFiles", "Read-On&ly Files",
                  "Read-Only files do not normally show in listings", kColumnA, 58, 144);
    checkSystemFiles =
        makeCheck(Frame3, "checkSystemFiles", "&System Files",
                  "System files do not normally show in listings", kColumnB, 18, 144);
    checkHiddenFiles =
        makeCheck(Frame3, "checkHiddenFiles", "&Hidden Files",
                  "Hidden files do not normally show in listings", kColumnB, 38, 144);

    Frame1 = new QGroupBox(QStringLiteral("Format ..."), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFont(bold);
    Frame1->setGeometry(kLeft, 204, kWidth, 88);

    checkIncludeSubfolders = makeCheck(Frame1, "checkIncludeSubfolders", "Include &Subfolders",
                                       "Recursively list subdirectories", kColumnA, 18, 144);
    checkVerbose = makeCheck(Frame1, "checkVerbose", "&Verbose",
                             "Adds the full path and filenames to listings", kColumnA, 38, 144);
    checkUseWideFormat = makeCheck(Frame1, "checkUseWideFormat", "Use &Wide Format",
                                   "Place multiple filenames on output lines", kColumnA, 58, 144);
    checkBareFormat =
        makeCheck(Frame1, "checkBareFormat", "No Headin&g",
                  "Lists files without directory names or summaries", kColumnB, 18, 144);
    checkLowercase = makeCheck(Frame1, "checkLowercase", "&Lowercase",
                               "List files with lowercase names", kColumnB, 38, 144);
    checkGroupDirectoriesFirst =
        makeCheck(Frame1, "checkGroupDirectoriesFirst", "Group Directories &First",
                  "Place directory names at the top of the listing", kColumnB, 58, 144);
    // With optionView these are the boxes that are on by design. loadSettingsFile reads the
    // controls before it loads, so a change here also changes the values that loadSettings is
    // given to start from.
    checkVerbose->setChecked(true);
    checkLowercase->setChecked(true);
    checkGroupDirectoriesFirst->setChecked(true);

    // Tab order: the left column top to bottom, then the three frames.
    QWidget* order[] = {textDirectory,
                        commandBrowse,
                        optionView,
                        optionPrintWithoutViewing,
                        commandViewPreviousReport,
                        commandPrintPreviousReport,
                        commandSpecifyViewer,
                        Command1,
                        commandCancel,
                        commandOK,
                        textName,
                        textExtension,
                        textSize,
                        textDateAndTime,
                        textDateLastAccessed,
                        commandRefresh,
                        checkReverseSort,
                        checkArchiveReadyFiles,
                        checkDirectories,
                        checkReadOnlyFiles,
                        checkSystemFiles,
                        checkHiddenFiles,
                        checkIncludeSubfolders,
                        checkVerbose,
                        checkUseWideFormat,
                        checkBareFormat,
                        checkLowercase,
                        checkGroupDirectoriesFirst};
    // Each call puts the second control right after the first, so the pairs are set from front to
    // back: textDirectory with commandBrowse, then commandBrowse with optionView, and so on, 27
    // calls for the 28 controls.
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

// ---------------------------------------------------------------------------
// Start-up

void frmSorvane::Form_Load() {
    // 1. The directory to list: the command-line argument, or the current
    //    directory when there is none.
    if (Main::startDirectory.empty()) {
        // The shared variable itself is filled, so later readers of it find the directory that was
        // really used.
        Main::startDirectory = platform::currentDirectory();
    }
    // 2. The title follows through textDirectory_Change.
    textDirectory->setText(qs(directoryTextFor(Main::startDirectory)));

    // 3. The viewer dialog, hidden; its list is in the design state.
    viewerSpec_ = createViewerSpec();

    // 4. The start-up default viewers, entry 0 selected.
    ViewerList& viewers = viewerSpec_->viewerList();
    // Entries are written by position, so the order of kStartupViewers decides which one is entry
    // 0. This has to come before loadSettingsFile: readSettings collects these entries, and
    // applySettings adds stored viewers just beyond the number already in the list.
    for (std::size_t i = 0; i < kStartupViewers.size(); ++i) {
        viewers.setEntry(static_cast<int>(i), kStartupViewers[i]);
    }
    viewers.select(0);

    // 5. The settings: the empty-box colour is taken from the Name box and
    //    the sort boxes are reset, then the options and the user's viewers
    //    are restored.
    loadSettingsFile();

    // 6. The View option names the selected viewer.
    optionView->setText(qs(viewCaptionFor(viewers.entry(viewers.selectedIndex()))));
}

frmViewerSpec* frmSorvane::createViewerSpec() {
    // The connection belongs to the one dialog object, so it is made here for the first dialog and
    // for each replacement; otherwise a second revert would go unanswered.
    auto* dialog = new frmViewerSpec(optionView, this);
    connect(dialog, &frmViewerSpec::revertConfirmed, this, &frmSorvane::replaceViewerSpec);
    return dialog;
}

void frmSorvane::replaceViewerSpec() {
    // Reverting destroys the dialog and creates it again, hidden, so the list
    // is back in its design state. The old one is still running the handler
    // that asked for this.
    frmViewerSpec* old = viewerSpec_;
    // The member is switched over before the old dialog is dismissed, so the code that reads
    // viewerSpec_ does not meet a dialog waiting for its deletion.
    viewerSpec_ = createViewerSpec();
    if (old) {
        old->hide();
        // A plain delete would destroy an object whose member function is still on the call stack;
        // deleteLater waits until control is back in the event loop.
        old->deleteLater();
    }
}

// ---------------------------------------------------------------------------
// Options

std::array<frmSorvane::CheckBoxOption, 12> frmSorvane::checkBoxes() const {
    // Pairs each check box with its member of ListingOptions, so that readOptions and
    // applySettings walk the same table. A new check box needs a row here and a larger array size
    // in the return type; a size above the number of rows would leave null pointers at the end,
    // which both loops would use.
    return {{
        {checkReverseSort, &ListingOptions::checkReverseSort},
        {checkArchiveReadyFiles, &ListingOptions::checkArchiveReadyFiles},
        {checkDirectories, &ListingOptions::checkDirectories},
        {checkReadOnlyFiles, &ListingOptions::checkReadOnlyFiles},
        {checkSystemFiles, &ListingOptions::checkSystemFiles},
        {checkHiddenFiles, &ListingOptions::checkHiddenFiles},
        {checkIncludeSubfolders, &ListingOptions::checkIncludeSubfolders},
        {checkVerbose, &ListingOptions::checkVerbose},
        {checkUseWideFormat, &ListingOptions::checkUseWideFormat},
        {checkBareFormat, &ListingOptions::checkBareFormat},
        {checkLowercase, &ListingOptions::checkLowercase},
        {checkGroupDirectoriesFirst, &ListingOptions::checkGroupDirectoriesFirst},
    }};
}

// Copies the controls as they stand, without checking them. An empty sort box gives an empty
// string, meaning no priority, and both output flags may be false, since setOption can leave the
// two buttons off.
ListingOptions frmSorvane::readOptions() const {
    ListingOptions options;
    options.textDirectory = textDirectory->text().toStdString();
    options.textName = textName->text().toStdString();
    options.textExtension = textExtension->text().toStdString();
    options.textSize = textSize->text().toStdString();
    options.textDateAndTime = textDateAndTime->text().toStdString();
    options.textDateLastAccessed = textDateLastAccessed->text().toStdString();
    for (const auto& [box, state] : checkBoxes()) {
        // state is a pointer to member: in the row of checkVerbose this assigns
        // options.checkVerbose.
        options.*state = platform::checkState(box);
    }
    options.optionView = optionView->isChecked();
    options.optionPrintWithoutViewing = optionPrintWithoutViewing->isChecked();
    return options;
}

Settings frmSorvane::readSettings() const {
    Settings settings;
    settings.options = readOptions();
    // Without a dialog the viewer list and the selection keep the initial values of Settings.
    // Form_Load creates the dialog before it loads, so the viewers are present by then.
    if (viewerSpec_) {
        const ViewerList& viewers = viewerSpec_->viewerList();
        settings.viewers = viewers.entries();
        settings.selectedViewer = viewers.selectedIndex();
    }
    return settings;
}

namespace {

// Sets one option button of the output group without the group forcing its
// partner: the settings may leave both off (a listing then prints).
void setOption(QRadioButton* button, bool value) {
    QButtonGroup* group = button->group();
    const bool exclusive = group && group->exclusive();
    if (group) {
        // An exclusive group does not let its checked button be unchecked, so setChecked(false)
        // would have no effect. The group's former state is put back afterwards, which does not
        // check a button by itself.
        group->setExclusive(false);
    }
    button->setAutoExclusive(false);
    button->setChecked(value);
    // Comes back on for a button without a group, where it is what keeps neighbouring radio
    // buttons apart; a grouped button leaves that to its group.
    button->setAutoExclusive(!group);
    if (group) {
        group->setExclusive(exclusive);
    }
}

} // namespace

// Two things are left out on purpose of order: the directory text stays as Form_Load set it, and
// Main::sortPriorityCount is not touched, so the caller must recompute it from the boxes
// afterwards.
void frmSorvane::applySettings(const Settings& settings) {
    const ListingOptions& options = settings.options;
    for (const auto& key : kSortKeys) {
        QLineEdit* box = sortBox(key.key);
        const std::string& text = options.sortBox(key.key);
        box->setText(qs(text));
        // White marks a box with a priority, as in sortBoxClick. The colour for empty boxes must
        // have been captured before this runs; until then it is an invalid QColor.
        setSortBoxColor(box, text.empty() ? Main::unsetSortColor : QColor(Qt::white));
    }
    for (const auto& [box, state] : checkBoxes()) {
        platform::setCheckState(box, options.*state);
    }
    // The two buttons are one group: set one after the other, the second
    // (Print) clears the first where both are stored as on. Both off stays
    // both off.
    setOption(optionView, options.optionView && !options.optionPrintWithoutViewing);
    setOption(optionPrintWithoutViewing, options.optionPrintWithoutViewing);
    if (viewerSpec_) {
        ViewerList& viewers = viewerSpec_->viewerList();
        // Starts at the present count, so stored viewers at positions the list already has are
        // skipped. With 3 entries in the list and 5 stored, stored entries 3 and 4 are added; with
        // 3 stored, none.
        for (std::size_t i = static_cast<std::size_t>(viewers.count()); i < settings.viewers.size();
             ++i) {
            viewers.addEntry(settings.viewers[i]);
        }
        // Follows the additions, because the stored index may belong to an entry that was just
        // added.
        viewers.select(settings.selectedViewer);
    }
}

void frmSorvane::saveSettingsFile() {
    if (auto error = saveSettings(readSettings())) {
        // Path and error go in through a single arg call. Chained calls would also replace a "%2"
        // that happens to stand in the path.
        platform::messageBox(QStringLiteral("The options could not be saved.\n\n%1\n\n%2")
                                 .arg(qs(settingsFilePath()), qs(*error)),
                             platform::messageTitle(), platform::MessageButtons::Ok, this);
    }
}

void frmSorvane::loadSettingsFile() {
    // Must come before Reset, which paints the boxes with this colour. It relies on textName still
    // having its design colour: run again while Name holds a priority, it would capture white as
    // the colour for empty boxes.
    Main::unsetSortColor = sortBoxColor(textName);
    Reset();
    // Where the files are, said once: when others may write the program
    // folder, the first start makes a folder of the user's own (an installed
    // copy does so without a word: that is what installed programs do).
    const platform::FilesFolder& files = platform::filesFolder();
    if (files.made && files.reason == platform::FilesFolder::Reason::SharedProgramFolder) {
        platform::messageBox(
            QStringLiteral("Other users may change the files in Sorvane's program folder\n\n%1\n\n"
                           "so Sorvane keeps your options and listings in a folder of your "
                           "own:\n\n%2")
                .arg(qs(platform::programDirectory()), qs(files.path)),
            platform::messageTitle(), platform::MessageButtons::Ok, this);
    }
    std::string distrusted;
    // The controls supply the starting values: after Reset they hold the design state, the
    // start-up viewers and the directory text, and readSettings collects these before loadSettings
    // runs. A text in distrusted is the reason for not using the file and completes the sentence
    // below.
    applySettings(loadSettings(readSettings(), &distrusted));
    if (!distrusted.empty()) {
        platform::messageBox(
            QStringLiteral("The options in\n\n%1\n\nwere not used, because %2: the viewer "
                           "it names would be started as you. Sorvane starts with the default "
                           "options.")
                .arg(qs(settingsFilePath()), qs(distrusted)),
            platform::messageTitle(), platform::MessageButtons::Ok, this);
    }
    // Taken from the boxes as just restored, so that the next click carries on from those
    // priorities and not from the 0 that Reset left.
    Main::sortPriorityCount = restoredSortPriorityCount(readOptions());
}

void frmSorvane::textDirectory_Change() {
    // "[*]" would be taken for the modified-marker placeholder; doubled it is
    // shown as it is.
    QString text = textDirectory->text();
    // Just the copy for the title changes. A box text of a[*]b becomes a[*][*]b and is displayed
    // as a[*]b, while readOptions still takes the original from the box.
    text.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(QStringLiteral("Sorvane - ") + text);
}

// ---------------------------------------------------------------------------
// Listing commands

void frmSorvane::commandOK_Click() {
    // A settings file that cannot be written is reported; the listing is
    // made all the same.
    saveSettingsFile();
    // Reads the controls afresh and not the file, so a failed save has no influence on the
    // listing.
    makeListingFromControls();
}

void frmSorvane::makeListingFromControls() {
    const std::string viewer = viewerSpec_ ? viewerSpec_->viewerList().currentText() : "";
    // The script gets a copy of the options, the count and the viewer's text as arguments and does
    // not read the controls. Its messages and the notice come back through windows_.
    script_->makeListing(readOptions(), Main::sortPriorityCount, viewer);
}

// Neither this nor printing the previous report reads or saves the options; the viewer's text is
// all that is taken from the window.
void frmSorvane::commandViewPreviousReport_Click() {
    const std::string viewer = viewerSpec_ ? viewerSpec_->viewerList().currentText() : "";
    script_->viewPreviousReport(viewer);
}

void frmSorvane::commandPrintPreviousReport_Click() {
    script_->printPreviousReport();
}

// ---------------------------------------------------------------------------
// Dialogs and the feedback link

void frmSorvane::commandBrowse_Click() {
    // Made at the first click and kept for later ones. show returns at once, so no result is
    // awaited here; the dialog was handed textDirectory to work with. Raising and activating
    // matter when it is already open behind another window.
    if (!chooseDirectory_) {
        chooseDirectory_ = new frmChooseDirectory(textDirectory, this);
    }
    chooseDirectory_->show();
    chooseDirectory_->raise();
    chooseDirectory_->activateWindow();
}

void frmSorvane::commandSpecifyViewer_Click() {
    // There is nothing to show until Form_Load has created the dialog.
    if (!viewerSpec_) {
        return;
    }
    viewerSpec_->show();
    viewerSpec_->raise();
    viewerSpec_->activateWindow();
}

// ---------------------------------------------------------------------------
// Ending the program: at once, nothing saved.

void frmSorvane::endProgram() {
    // Lets the first call through and turns later ones away: a close event that follows
    // commandCancel_Click comes here again through Form_Unload, and programEnding would otherwise
    // be emitted twice.
    if (ending_) {
        return;
    }
    ending_ = true;
    if (viewerSpec_) {
        viewerSpec_->hide();
    }
    if (chooseDirectory_) {
        chooseDirectory_->hide();
    }
    // The pointer is null if no listing was started. A visible notice is hidden here because its
    // own timer may not tick again before the program ends.
    if (frmCreatingListing* notice = windows_->creatingNotice()) {
        notice->hide();
    }
    hide();
    // main answers this with QCoreApplication::exit(0), which makes exec return once control is
    // back in the event loop. Code after the call to endProgram, such as the accept in closeEvent,
    // therefore still runs.
    emit programEnding();
}

void frmSorvane::commandCancel_Click() {
    endProgram();
}

void frmSorvane::Form_Unload() {
    endProgram();
}

void frmSorvane::closeEvent(QCloseEvent* event) {
    Form_Unload();
    event->accept();
}

void frmSorvane::Command1_Click() {
    // The program ends whatever the answer.
    const auto answer = platform::messageBox(QStringLiteral("Restore options to the default list?"),
                                             QStringLiteral("Sorvane - Reset Options to Defaults?"),
                                             platform::MessageButtons::YesNo, this);
    if (answer == platform::MessageAnswer::Yes) {
        // The controls are not changed here, so the defaults show at the next start. As endProgram
        // saves nothing, the old values on the screen are not written back.
        resetSettings();
    }
    endProgram();
}

void frmSorvane::keyPressEvent(QKeyEvent* event) {
    // Keys that no control took: Enter presses the focused button, or the
    // default button "&OK"; Esc is the cancel button "&Close".
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The cast gives nullptr when nothing has the focus or when it is on another kind of
        // control, and then OK is pressed. Enter in a sort box arrives here too, since eventFilter
        // lets it pass and a QLineEdit leaves it to its parent. isVisible asks about the window,
        // not the button.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && isVisible()) {
            button->click();
        } else {
            commandOK->click();
        }
        event->accept();
        return;
    case Qt::Key_Escape:
        // Esc counts as Close just without modifiers; Shift+Esc, for one, goes to QWidget.
        if (event->modifiers() != Qt::NoModifier) {
            break;
        }
        commandCancel->click();
        event->accept();
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// Sort priority selector

QLineEdit* frmSorvane::sortBox(SortKey key) const {
    // In the order of SortKey.
    const std::array<QLineEdit*, 5> boxes{textName, textExtension, textSize, textDateAndTime,
                                          textDateLastAccessed};
    // The enum's value is the index and is not checked, so a SortKey added without a box here
    // would read past the end of the array.
    return boxes[static_cast<size_t>(key)];
}

QColor frmSorvane::sortBoxColor(const QLineEdit* box) {
    // Base is the background that a QLineEdit paints behind its text, the same role that
    // setSortBoxColor writes.
    return box->palette().color(QPalette::Base);
}

void frmSorvane::setSortBoxColor(QLineEdit* box, const QColor& color) {
    // Works on a copy of the box's own palette, so the other colours stay as they are.
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, color);
    box->setPalette(palette);
}

void frmSorvane::Reset() {
    // Count and boxes are cleared together. With the boxes emptied but the count kept, numbering
    // would not start again from the first priority.
    Main::sortPriorityCount = 0;
    for (SortKey key : kResetOrder) {
        QLineEdit* box = sortBox(key);
        setSortBoxColor(box, Main::unsetSortColor);
        box->setText(QString());
    }
}

void frmSorvane::commandRefresh_Click() {
    Reset();
}

void frmSorvane::sortBoxClick(QLineEdit* box) {
    // clickSortBox decides from the box's text and the shared count. Its answer is either
    // resetAll, which clears the boxes through Reset and ends the click, or a new text for this
    // one box.
    const SortBoxClick click = clickSortBox(box->text().toStdString(), Main::sortPriorityCount);
    if (click.resetAll) {
        Reset();
        return;
    }
    box->setText(qs(click.text));
    setSortBoxColor(box, Qt::white);
}

bool frmSorvane::eventFilter(QObject* watched, QEvent* event) {
    for (const auto& sort : kSortKeys) {
        QLineEdit* box = sortBox(sort.key);
        if (watched != box) {
            continue;
        }
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                sortBoxClick(box);
                // The press goes on to the QLineEdit, so the box still takes the focus as usual.
                return false;
            }
            // Other buttons would paste the selection or open a menu.
            return true;
        }
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (isCharacterKey(key)) {
                sortBoxClick(box);
                // Swallowed, because sortBoxClick has already set the text and the typed character
                // must not be added to it: pressing x does the same as a left click.
                return true;
            }
            // Editing keys stop here as well. The rest pass, so Tab still moves the focus and
            // Enter and Esc can reach keyPressEvent.
            return editsWithoutCharacter(key);
        }
        default:
            // The second press of a double click arrives as MouseButtonDblClick and ends up here,
            // so a double click counts as one click.
            return false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace sorvane
