#include "engine/listing_script.h"

#include "engine/creating_notice.h"
#include "engine/dir_command.h"
#include "engine/listing_script_text.h"
#include "platform/home_folder.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/program_directory.h"
#include "platform/text_file.h"

#include <QString>

namespace sorvane {
namespace {

const QString kTitle = platform::messageTitle();

// True when there is a previous report to view or print; says so otherwise.
bool havePreviousReport(const std::string& listing, QWidget* parent) {
    if (platform::isRegularFile(listing)) {
        return true;
    }
    platform::messageBox(QStringLiteral("There is no previous report yet. Make a listing first."),
                         kTitle, platform::MessageButtons::Ok, parent);
    return false;
}

} // namespace

ListingScript::ListingScript(QWidget* parent) : parent_(parent) {}

ListingScript::~ListingScript() = default;

std::string ListingScript::scriptFilePath() {
    return platform::storedFile(kScriptFileName);
}

std::string ListingScript::listingFilePath() {
    return platform::storedFile(kListingFileName);
}

void ListingScript::makeListing(const ListingOptions& options, SortPriorityCount sortPriorityCount,
                                const std::string& viewer) {
    if (!programFolderUsable()) {
        return;
    }
    // The folder listed: "~" stands for a home folder, as in a shell, unless
    // a folder of the typed name exists where the listing runs (the current
    // directory, which the interpreter inherits). The folder found is checked
    // like a typed one before it is quoted.
    ListingOptions listed = options;
    listed.textDirectory =
        expandHomeFolder(options.textDirectory, platform::homeFolderOf, platform::isDirectory);
    if (auto problem = directoryTextProblem(listed.textDirectory)) {
        platform::messageBox(QString::fromStdString(*problem), kTitle, platform::MessageButtons::Ok,
                             parent_);
        return;
    }
    if (options.optionView) {
        if (auto problem = viewerTextProblem(viewer, platform::isRegularFile)) {
            platform::messageBox(QString::fromStdString(*problem), kTitle,
                                 platform::MessageButtons::Ok, parent_);
            return;
        }
    }
    const std::string dirLine = buildDirLine(listed, sortPriorityCount);
    std::string text;
    if (options.optionView) {
        text = viewModeScript(dirLine, viewer, listingFilePath(), platform::isRegularFile);
    } else {
        text = printModeScript(dirLine);
        platform::messageBox(QStringLiteral("Previous report routed to printer."), kTitle,
                             platform::MessageButtons::Ok, parent_);
    }
    if (!writeAndRun(text)) {
        return;
    }
    if (options.optionView) {
        ShowCreatingNotice();
    }
}

void ListingScript::viewPreviousReport(const std::string& viewer) {
    if (!programFolderUsable()) {
        return;
    }
    if (auto problem = viewerTextProblem(viewer, platform::isRegularFile)) {
        platform::messageBox(QString::fromStdString(*problem), kTitle, platform::MessageButtons::Ok,
                             parent_);
        return;
    }
    if (!havePreviousReport(listingFilePath(), parent_)) {
        return;
    }
    writeAndRun(viewPreviousScript(viewer, listingFilePath(), platform::isRegularFile));
}

void ListingScript::printPreviousReport() {
    if (!programFolderUsable() || !havePreviousReport(listingFilePath(), parent_)) {
        return;
    }
    if (writeAndRun(printPreviousScript(listingFilePath()))) {
        platform::messageBox(QStringLiteral("Previous report routed to printer."), kTitle,
                             platform::MessageButtons::Ok, parent_);
    }
}

void ListingScript::ShowCreatingNotice() {
    if (!notice_) {
        notice_ = std::make_unique<frmCreatingListing>();
    }
    notice_->showCentredOver(parent_);
}

bool ListingScript::writeAndRun(const std::string& text) {
    const std::string script = scriptFilePath();
    auto failure = platform::writeAndStartScript(platform::programDirectory(), script, text);
    if (!failure) {
        return true;
    }
    const QString message =
        failure->written ? QStringLiteral("The listing script could not be started.\n\n%1\n\n%2")
                         : QStringLiteral("The listing script could not be written.\n\n%1\n\n%2");
    platform::messageBox(message.arg(QString::fromStdString(failure->subject),
                                     QString::fromStdString(failure->reason)),
                         kTitle, platform::MessageButtons::Ok, parent_);
    return false;
}

bool ListingScript::programFolderUsable() {
    // The listing's path stands in the script.
    if (auto problem = programFolderProblem(platform::filesFolder().path)) {
        platform::messageBox(QString::fromStdString(*problem), kTitle, platform::MessageButtons::Ok,
                             parent_);
        return false;
    }
    return true;
}

} // namespace sorvane
