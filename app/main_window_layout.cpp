// The main window's controls as they are designed: the left column (the
// directory, the output frame, the tips and the buttons) and the right
// column's three frames, and the order Tab visits them in.
#include "app/main_window.h"
#include "resources/resources.h"
#include "widgets/widgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace sorvane {
namespace {

// The adjacent literals join into one string, so a break between two words keeps its space inside
// the quotes. Label3 wraps the text in a fixed area of 292 by 68 pixels; a longer text needs a new
// geometry there.
const QString kTips = QStringLiteral(
    "Tips: Associate this program with the \"Folders\" file type, new action \"Print "
    "Directory Listing\".  The Listing will be saved as PrintDirectory.txt in the Sorvane "
    "directory.  To make SORVANE.BAT exit automatically, set its  properties to 'Close on "
    "Exit'.");

// The grey that the sort boxes other than the Name box are designed with; the
// first Reset paints over it.
const QColor kSortBoxDesignGrey(0xC0, 0xC0, 0xC0);

// The right column's frames: their left edge and width, and the two columns
// of controls inside them.
constexpr int kLeft = 314;
// The frames end at 314 + 306 = 620.
constexpr int kWidth = 306;
// Both columns count from the frame's left edge, not the window's. A check box 144 wide in column
// A ends at 154, two pixels before column B; one in column B ends at 300, six pixels inside the
// frame.
constexpr int kColumnA = 10;
constexpr int kColumnB = 156;

} // namespace

// The window's font with its weight set explicitly, so that controls inside
// a frame do not take on the frame's bold caption font.
QFont frmSorvane::regularFont() const {
    QFont regular = font();
    regular.setBold(false);
    return regular;
}

// Derives the three fonts once and hands them to the builders of the column's parts. It has to run
// before buildRightColumn, which ends by chaining the tab order through the left column's
// controls; their pointers have no initial value in the class, so they must be set by then.
void frmSorvane::buildLeftColumn() {
    const QFont regular = regularFont();
    QFont bold = regular;
    bold.setBold(true);
    QFont large = regular;
    // The large font serves both the heading and the "..." button.
    large.setPointSize(12);
    large.setBold(true);

    buildDirectoryLine(bold, large);
    buildOutputFrame(regular, bold);
    buildTipsAndButtons(regular, bold);
}

// The heading, the credit, and the directory to list with its chooser button.
void frmSorvane::buildDirectoryLine(const QFont& bold, const QFont& large) {
    labelHeading = new QLabel(QStringLiteral("Sorvane - View or Print Directory"), this);
    labelHeading->setObjectName(QStringLiteral("labelHeading"));
    labelHeading->setFont(large);
    labelHeading->setGeometry(8, 6, 292, 24);

    // One call supplies the icon and the two text labels; here they are placed and kept in the
    // window's members. The icon covers x 176 to 208 and the texts start at 210, in two rows of 16
    // pixels at y 34 and 50 that touch without overlapping.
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

    // A design value: applySettings and the user can replace it later. The doubled backslash is
    // C++ escaping, so the box shows a single one.
    textDirectory = new QLineEdit(QStringLiteral("C:\\*.*"), this);
    textDirectory->setObjectName(QStringLiteral("textDirectory"));
    textDirectory->setToolTip(QStringLiteral("Specify path\\file.ext for Directory Listing"));
    textDirectory->setGeometry(8, 68, 248, 24);
    // A QLabel treats "&" as a mnemonic only when it has a buddy. Without this line the ampersand
    // would be displayed, and the label's letter would not lead to the box.
    Label1->setBuddy(textDirectory);

    commandBrowse = new QPushButton(QStringLiteral("..."), this);
    commandBrowse->setObjectName(QStringLiteral("commandBrowse"));
    commandBrowse->setFont(large);
    commandBrowse->setToolTip(QStringLiteral("Choose a directory to list"));
    // The box ends at 256 and the button runs from 260 to 300, the right edge that the heading and
    // the output frame share (8 + 292).
    commandBrowse->setGeometry(260, 68, 40, 24);
}

void frmSorvane::buildOutputFrame(const QFont& regular, const QFont& bold) {
    // The controls inside are children of the frame, so their positions count from its corner:
    // optionView at 10, 20 appears at 18, 118 in the window. Moving the frame moves them along.
    Frame4 = new QGroupBox(QStringLiteral("Viewing and Printing ..."), this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    Frame4->setFont(bold);
    Frame4->setGeometry(8, 98, 292, 96);

    // The caption changes at run time, for example to "&View with viewer", while the width stays
    // at 150. The button ends at 160, two pixels before the push buttons at 162, so a longer
    // caption has no room to grow into.
    optionView = new platform::ElidingRadioButton(QStringLiteral("&View with"), Frame4);
    optionView->setObjectName(QStringLiteral("optionView"));
    optionView->setFont(regular);
    optionView->setChecked(true);
    optionView->setGeometry(10, 20, 150, 20);

    optionPrintWithoutViewing = new QRadioButton(QStringLiteral("&Print Without Viewing"), Frame4);
    optionPrintWithoutViewing->setObjectName(QStringLiteral("optionPrintWithoutViewing"));
    optionPrintWithoutViewing->setFont(regular);
    optionPrintWithoutViewing->setGeometry(10, 42, 150, 20);

    // A QButtonGroup is exclusive by default, so checking one output option clears the other. The
    // group is an invisible object owned by the window; the buttons themselves still belong to
    // Frame4.
    outputGroup = new QButtonGroup(this);
    outputGroup->addButton(optionView);
    outputGroup->addButton(optionPrintWithoutViewing);

    Image1 = new QLabel(Frame4);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFont(regular);
    Image1->setPixmap(picture(QStringLiteral(":/sorvane/picture.png"), 24, 24));
    // Disabling a label makes Qt draw its pixmap in the greyed style; the picture is decoration
    // and takes no input.
    Image1->setEnabled(false);
    Image1->setGeometry(14, 66, 24, 24);

    // The three buttons of this column are 24 high and placed 25 apart, at 18, 43 and 68, which
    // leaves one pixel between them. The last one ends at 92 in a frame 96 high, so a fourth would
    // need a taller frame.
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
}

void frmSorvane::buildTipsAndButtons(const QFont& regular, const QFont& bold) {
    Label3 = new QLabel(kTips, this);
    Label3->setObjectName(QStringLiteral("Label3"));
    // Plain text keeps QLabel from looking for markup, so the text appears literally, including
    // its double spaces, which rich text would collapse.
    Label3->setTextFormat(Qt::PlainText);
    Label3->setWordWrap(true);
    QFont small = regular;
    // The fractional size needs setPointSizeF, as setPointSize takes whole points only. The change
    // is made to a copy, so the regular font of the other controls is untouched.
    small.setPointSizeF(7.5);
    Label3->setFont(small);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label3->setGeometry(8, 198, 292, 68);

    // The click asks a Yes/No question, and the program ends after either answer; Yes also deletes
    // the settings file. The command tests hold it to that.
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
    // Qt passes Enter on to a default button only inside a QDialog. This window is a plain
    // QWidget, so the flag by itself just marks the button, and Enter depends on the window's own
    // key handling.
    commandOK->setDefault(true);
    commandOK->setGeometry(208, 264, 92, 30);

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::VLine);
    Line1->setFrameShadow(QFrame::Sunken);
    // The divider takes x 304 to 308, between the left column's edge at 300 and the frames at 314.
    // It ends at y 292, level with the last frame.
    Line1->setGeometry(304, 6, 4, 286);
}

// Builds one box of the sort frame and returns it for the caller to store; the frame owns it. The
// box is a line edit used as a click target: its usual ways of taking text are closed off, and its
// events go through the window's filter first.
QLineEdit* frmSorvane::makeSortBox(QWidget* frame, const char* name, const char* toolTip, int x,
                                   int y) {
    // A single space, not an empty text: until Reset empties the boxes, a check for an empty text
    // would take this one as filled.
    auto* box = new QLineEdit(QStringLiteral(" "), frame);
    box->setObjectName(QString::fromUtf8(name));
    box->setFont(regularFont());
    box->setToolTip(QString::fromUtf8(toolTip));
    box->setGeometry(x, y, 20, 20);
    // At 20 by 20 pixels there is room for little more than one character, so no extra margin is
    // added.
    box->setTextMargins(0, 0, 0, 0);
    // Its text changes only through clicks and key presses acting as clicks.
    box->setContextMenuPolicy(Qt::NoContextMenu);
    // A QLineEdit accepts dropped text by default, which would put text into the box without a
    // click being counted.
    box->setAcceptDrops(false);
    // The window sees the box's events before the box does. That is how a click or a character key
    // can become a sortBoxClick; unfiltered, a typed character would simply be inserted.
    box->installEventFilter(this);
    setSortBoxColor(box, kSortBoxDesignGrey);
    return box;
}

QLabel* frmSorvane::makeSortLabel(QWidget* frame, const char* name, const char* caption,
                                  QLineEdit* box, int x, int y) {
    auto* label = new QLabel(QString::fromUtf8(caption), frame);
    label->setObjectName(QString::fromUtf8(name));
    label->setFont(regularFont());
    // The box must exist by now, so buildSortFrame makes each box ahead of its label. The link
    // lets the caption's mnemonic reach the box.
    label->setBuddy(box);
    label->setGeometry(x, y, 120, 20);
    return label;
}

// Returns an unchecked box owned by the frame; buildFormatFrame checks the ones that start
// switched on. The height is fixed at 20, which the rows 20 apart in the lower two frames rely on.
QCheckBox* frmSorvane::makeCheck(QWidget* frame, const char* name, const char* caption,
                                 const char* toolTip, int x, int y, int width) {
    auto* check = new QCheckBox(QString::fromUtf8(caption), frame);
    check->setObjectName(QString::fromUtf8(name));
    check->setFont(regularFont());
    check->setToolTip(QString::fromUtf8(toolTip));
    check->setGeometry(x, y, width, 20);
    return check;
}

// Needs the left column to be built already, because orderTabs links controls of both columns. The
// frames are stacked four pixels apart: 4 to 114, 118 to 200 and 204 to 292.
void frmSorvane::buildRightColumn() {
    QFont bold = font();
    bold.setBold(true);
    buildSortFrame(bold);
    buildShowOnlyFrame(bold);
    buildFormatFrame(bold);
    orderTabs();
}

// The rows lie 22 apart for boxes 20 high. A label starts 24 to the right of its box, leaving a
// gap of four pixels, and in column B it ends at 156 + 24 + 120 = 300, inside the frame's 306.
void frmSorvane::buildSortFrame(const QFont& bold) {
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
    // Column B has just two boxes, the lower ending at y 62, so the button fits beneath them.
    commandRefresh->setGeometry(kColumnB, 74, 130, 24);

    // The row at 86 follows the Size box, which ends at 84. The width of 144 stops at 154, just
    // short of the button at 156.
    checkReverseSort = makeCheck(Frame2, "checkReverseSort", "Re&verse the Sort",
                                 "Sort the no. 1 Priority in reverse order", kColumnA, 86, 144);
}

// The attribute filters all start unchecked, so a window with its design values adds no attribute
// switch to the dir command.
void frmSorvane::buildShowOnlyFrame(const QFont& bold) {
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
}

// Unlike the filters, part of this frame starts switched on; applySettings can later replace these
// values.
void frmSorvane::buildFormatFrame(const QFont& bold) {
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
    // These three give an untouched window its switches /V, /L and the G in /O:G, the command line
    // the print test expects. A first click on one of them therefore turns its option off.
    checkVerbose->setChecked(true);
    checkLowercase->setChecked(true);
    checkGroupDirectoriesFirst->setChecked(true);
}

// The pointers in the array must all be set, so this runs after both columns are built. A control
// added to the window needs an entry here at the place where Tab should reach it.
void frmSorvane::orderTabs() {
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
    // setTabOrder places its second widget right after its first, so the pairs have to be linked
    // front to back: textDirectory to commandBrowse, then commandBrowse to optionView. Starting at
    // 1 gives each step a predecessor, and 28 controls make 27 links.
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

} // namespace sorvane
