/*
 * Carries out the listing commands by checking the text that goes into a script, building the
 * script and handing it to writeAndRun. The program folder is checked first, because the listing's
 * path is quoted in scripts built here. A check that fails is told to the user and ends the
 * command before anything is written. The listing file links the commands: view mode has its
 * script fill it, and the previous-report commands need it to exist.
 */
#include "engine/listing_script.h"

#include "engine/dir_command.h"
#include "engine/listing_script_text.h"
#include "platform/home_folder.h"
#include "platform/process.h"
#include "platform/program_directory.h"
#include "platform/text_file.h"

namespace sorvane {
namespace {

// True when there is a previous report to view or print; says so otherwise.
bool havePreviousReport(const std::string& listing, ListingScriptUser& user) {
    if (platform::isRegularFile(listing)) {
        return true;
    }
    user.tell("There is no previous report yet. Make a listing first.");
    return false;
}

} // namespace

// Keeps a reference, so the user object must outlive this one.
ListingScript::ListingScript(ListingScriptUser& user) : user_(user) {}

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
        user_.tell(*problem);
        return;
    }
    // The print script names no viewer, so a bad viewer text stops a listing only in view mode.
    if (options.optionView) {
        if (auto problem = viewerTextProblem(viewer, platform::isRegularFile)) {
            user_.tell(*problem);
            return;
        }
    }
    const std::string dirLine = buildDirLine(listed, sortPriorityCount);
    std::string text;
    if (options.optionView) {
        text = viewModeScript(dirLine, viewer, listingFilePath(), platform::isRegularFile);
    } else {
        text = printModeScript(dirLine);
        user_.tell("Previous report routed to printer.");
    }
    // writeAndRun has already told the user about a failure, so the command just ends, and the
    // notice never appears for a script that did not start.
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
        user_.tell(*problem);
        return;
    }
    // Checked before the script is built, so a missing report leaves the script file untouched.
    if (!havePreviousReport(listingFilePath(), user_)) {
        return;
    }
    writeAndRun(viewPreviousScript(viewer, listingFilePath(), platform::isRegularFile));
}

void ListingScript::printPreviousReport() {
    // The || stops at the first check that fails, so the user gets one message and not two.
    if (!programFolderUsable() || !havePreviousReport(listingFilePath(), user_)) {
        return;
    }
    if (writeAndRun(printPreviousScript(listingFilePath()))) {
        user_.tell("Previous report routed to printer.");
    }
}

void ListingScript::ShowCreatingNotice() {
    user_.showCreatingNotice();
}

bool ListingScript::writeAndRun(const std::string& text) {
    const std::string script = scriptFilePath();
    // An empty result means the script was both written and started; otherwise it holds the stage
    // reached, the file concerned and the reason.
    auto failure = platform::writeAndStartScript(platform::programDirectory(), script, text);
    if (!failure) {
        return true;
    }
    // written separates the two stages: true means the script was saved and only the start failed.
    const std::string heading = failure->written ? "The listing script could not be started."
                                                 : "The listing script could not be written.";
    user_.tell(heading + "\n\n" + failure->subject + "\n\n" + failure->reason);
    return false;
}

bool ListingScript::programFolderUsable() {
    // The listing's path stands in the script.
    if (auto problem = programFolderProblem(platform::filesFolder().path)) {
        user_.tell(*problem);
        return false;
    }
    return true;
}

} // namespace sorvane
