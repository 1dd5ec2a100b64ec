// The three listing commands: write the one-use script beside the program and
// start it without waiting.
#pragma once

#include "engine/listing_options.h"

#include <string>

namespace sorvane {

// What the listing commands show the user; the program supplies it with its
// windows.
class ListingScriptUser {
public:
    virtual ~ListingScriptUser() = default;
    // Tells the user the text, in a message box with an OK button.
    virtual void tell(const std::string& text) = 0;
    // Shows the notice that a listing is being made, without waiting for it.
    virtual void showCreatingNotice() = 0;
};

class ListingScript {
public:
    // user: tells the user what the commands have to say and shows the notice.
    explicit ListingScript(ListingScriptUser& user);

    // Make a listing of the options: view mode writes it into the listing
    // file and starts the viewer on it, print mode sends it to the printer.
    void makeListing(const ListingOptions& options, SortPriorityCount sortPriorityCount,
                     const std::string& viewer);
    void viewPreviousReport(const std::string& viewer);
    void printPreviousReport();

    // Shows the notice window through the user.
    void ShowCreatingNotice();

    static std::string scriptFilePath();
    static std::string listingFilePath();

private:
    bool writeAndRun(const std::string& text);
    // False, after telling the user, when the program folder's path cannot
    // stand between the quotes of a script line.
    bool programFolderUsable();

    ListingScriptUser& user_;
};

} // namespace sorvane
