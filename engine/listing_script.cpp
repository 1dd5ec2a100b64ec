#include "engine/listing_script.h"

#include "engine/creating_notice.h"
#include "engine/dir_command.h"
#include "engine/listing_script_text.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/program_directory.h"
#include "platform/text_file.h"

#include <QString>

namespace sorvane {
namespace {

const QString kTitle = platform::messageTitle();

} // namespace

ListingScript::ListingScript(QWidget* parent) : parent_(parent) {}

ListingScript::~ListingScript() = default;

std::string ListingScript::scriptFilePath() {
    return platform::programFile(kScriptFileName);
}

std::string ListingScript::listingFilePath() {
    return platform::programFile(kListingFileName);
}

void ListingScript::makeListing(const ListingOptions& options, SortPriorityCount sortPriorityCount,
                                const std::string& viewer) {
    if (!programFolderUsable()) {
        return;
    }
    if (auto problem = directoryTextProblem(options.textDirectory)) {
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
    const std::string dirLine = buildDirLine(options, sortPriorityCount);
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
    writeAndRun(viewPreviousScript(viewer, listingFilePath(), platform::isRegularFile));
}

void ListingScript::printPreviousReport() {
    if (!programFolderUsable()) {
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
    notice_->show();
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
    if (auto problem = programFolderProblem(platform::programDirectory())) {
        platform::messageBox(QString::fromStdString(*problem), kTitle, platform::MessageButtons::Ok,
                             parent_);
        return false;
    }
    return true;
}

} // namespace sorvane
