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
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <array>

namespace sorvane {
namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Keys that would edit a text box without being a character: they are
// swallowed in the sort boxes so that their text only changes by clicks.
bool editsWithoutCharacter(const QKeyEvent* key) {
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
    if (key->key() == Qt::Key_Backspace) {
        return true;
    }
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;
    }
    const QString text = key->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

} // namespace

frmSorvane::frmSorvane(QWidget* parent)
    : QWidget(parent), windows_(std::make_unique<ListingWindows>(this)),
      script_(std::make_unique<ListingScript>(*windows_)) {
    setObjectName(QStringLiteral("frmSorvane"));
    setWindowTitle(QStringLiteral("Sorvane"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(picture(QStringLiteral(":/sorvane/icon.png"), 32, 32)));
    platform::setFixedOuterSizeTwips(this, 9540, 4905);
    QFont base = font();
    base.setFamily(platform::sansFamily());
    base.setPointSizeF(8.25);
    setFont(base);

    buildLeftColumn();
    buildRightColumn();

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

// ---------------------------------------------------------------------------
// Start-up

void frmSorvane::Form_Load() {
    // 1. The directory to list: the command-line argument, or the current
    //    directory when there is none.
    if (Main::startDirectory.empty()) {
        Main::startDirectory = platform::currentDirectory();
    }
    // 2. The title follows through textDirectory_Change.
    textDirectory->setText(qs(directoryTextFor(Main::startDirectory)));

    // 3. The viewer dialog, hidden; its list is in the design state.
    viewerSpec_ = createViewerSpec();

    // 4. The start-up default viewers, entry 0 selected.
    ViewerList& viewers = viewerSpec_->viewerList();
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
    auto* dialog = new frmViewerSpec(optionView, this);
    connect(dialog, &frmViewerSpec::revertConfirmed, this, &frmSorvane::replaceViewerSpec);
    return dialog;
}

void frmSorvane::replaceViewerSpec() {
    // Reverting destroys the dialog and creates it again, hidden, so the list
    // is back in its design state. The old one is still running the handler
    // that asked for this.
    frmViewerSpec* old = viewerSpec_;
    viewerSpec_ = createViewerSpec();
    if (old) {
        old->hide();
        old->deleteLater();
    }
}

// ---------------------------------------------------------------------------
// Options

std::array<frmSorvane::CheckBoxOption, 12> frmSorvane::checkBoxes() const {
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

ListingOptions frmSorvane::readOptions() const {
    ListingOptions options;
    options.textDirectory = textDirectory->text().toStdString();
    options.textName = textName->text().toStdString();
    options.textExtension = textExtension->text().toStdString();
    options.textSize = textSize->text().toStdString();
    options.textDateAndTime = textDateAndTime->text().toStdString();
    options.textDateLastAccessed = textDateLastAccessed->text().toStdString();
    for (const auto& [box, state] : checkBoxes()) {
        options.*state = platform::checkState(box);
    }
    options.optionView = optionView->isChecked();
    options.optionPrintWithoutViewing = optionPrintWithoutViewing->isChecked();
    return options;
}

Settings frmSorvane::readSettings() const {
    Settings settings;
    settings.options = readOptions();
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
        group->setExclusive(false);
    }
    button->setAutoExclusive(false);
    button->setChecked(value);
    button->setAutoExclusive(!group);
    if (group) {
        group->setExclusive(exclusive);
    }
}

} // namespace

void frmSorvane::applySettings(const Settings& settings) {
    const ListingOptions& options = settings.options;
    for (const auto& key : kSortKeys) {
        QLineEdit* box = sortBox(key.key);
        const std::string& text = options.sortBox(key.key);
        box->setText(qs(text));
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
        for (std::size_t i = static_cast<std::size_t>(viewers.count()); i < settings.viewers.size();
             ++i) {
            viewers.addEntry(settings.viewers[i]);
        }
        viewers.select(settings.selectedViewer);
    }
}

void frmSorvane::saveSettingsFile() {
    if (auto error = saveSettings(readSettings())) {
        platform::messageBox(QStringLiteral("The options could not be saved.\n\n%1\n\n%2")
                                 .arg(qs(settingsFilePath()), qs(*error)),
                             platform::messageTitle(), platform::MessageButtons::Ok, this);
    }
}

void frmSorvane::loadSettingsFile() {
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
    applySettings(loadSettings(readSettings(), &distrusted));
    if (!distrusted.empty()) {
        platform::messageBox(
            QStringLiteral("The options in\n\n%1\n\nwere not used, because %2: the viewer "
                           "it names would be started as you. Sorvane starts with the default "
                           "options.")
                .arg(qs(settingsFilePath()), qs(distrusted)),
            platform::messageTitle(), platform::MessageButtons::Ok, this);
    }
    Main::sortPriorityCount = restoredSortPriorityCount(readOptions());
}

void frmSorvane::textDirectory_Change() {
    // "[*]" would be taken for the modified-marker placeholder; doubled it is
    // shown as it is.
    QString text = textDirectory->text();
    text.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(QStringLiteral("Sorvane - ") + text);
}

// ---------------------------------------------------------------------------
// Listing commands

void frmSorvane::commandOK_Click() {
    // A settings file that cannot be written is reported; the listing is
    // made all the same.
    saveSettingsFile();
    makeListingFromControls();
}

void frmSorvane::makeListingFromControls() {
    const std::string viewer = viewerSpec_ ? viewerSpec_->viewerList().currentText() : "";
    script_->makeListing(readOptions(), Main::sortPriorityCount, viewer);
}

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
    if (!chooseDirectory_) {
        chooseDirectory_ = new frmChooseDirectory(textDirectory, this);
    }
    chooseDirectory_->show();
    chooseDirectory_->raise();
    chooseDirectory_->activateWindow();
}

void frmSorvane::commandSpecifyViewer_Click() {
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
    if (frmCreatingListing* notice = windows_->creatingNotice()) {
        notice->hide();
    }
    hide();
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
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && isVisible()) {
            button->click();
        } else {
            commandOK->click();
        }
        event->accept();
        return;
    case Qt::Key_Escape:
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
    return boxes[static_cast<size_t>(key)];
}

QColor frmSorvane::sortBoxColor(const QLineEdit* box) {
    return box->palette().color(QPalette::Base);
}

void frmSorvane::setSortBoxColor(QLineEdit* box, const QColor& color) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, color);
    box->setPalette(palette);
}

void frmSorvane::Reset() {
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
                return false;
            }
            // Other buttons would paste the selection or open a menu.
            return true;
        }
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (isCharacterKey(key)) {
                sortBoxClick(box);
                return true;
            }
            return editsWithoutCharacter(key);
        }
        default:
            return false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace sorvane
