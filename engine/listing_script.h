// The three listing commands: write the one-use script beside the program and
// start it without waiting.
#pragma once

#include "engine/listing_options.h"

#include <memory>
#include <string>

class QWidget;

namespace sorvane {

class frmCreatingListing;

class ListingScript {
public:
    // parent: the window that owns the message boxes.
    explicit ListingScript(QWidget* parent = nullptr);
    ~ListingScript();

    // Make a listing of the options: view mode writes it into the listing
    // file and starts the viewer on it, print mode sends it to the printer.
    void makeListing(const ListingOptions& options, SortPriorityCount sortPriorityCount,
                     const std::string& viewer);
    void viewPreviousReport(const std::string& viewer);
    void printPreviousReport();

    // Shows the notice window without making it modal; it is created the
    // first time and hides itself on the next tick of its timer.
    void ShowCreatingNotice();
    // The notice window, or nullptr before it was first shown.
    frmCreatingListing* creatingNotice() const { return notice_.get(); }

    static std::string scriptFilePath();
    static std::string listingFilePath();

private:
    bool writeAndRun(const std::string& text);
    // False, after telling the user, when the program folder's path cannot
    // stand between the quotes of a script line.
    bool programFolderUsable();

    QWidget* parent_;
    std::unique_ptr<frmCreatingListing> notice_;
};

} // namespace sorvane
