// The windows of the listing commands: the program's message boxes and the
// notice shown while a listing is being made.
#pragma once

#include "engine/listing_script.h"

#include <memory>
#include <string>

class QWidget;

namespace sorvane {

class frmCreatingListing;

class ListingWindows : public ListingScriptUser {
public:
    // parent: the window that owns the message boxes.
    explicit ListingWindows(QWidget* parent = nullptr);
    ~ListingWindows() override;

    void tell(const std::string& text) override;
    // Shows the notice window without making it modal; it is created the
    // first time and hides itself on the next tick of its timer.
    void showCreatingNotice() override;
    // The notice window, or nullptr before it was first shown.
    frmCreatingListing* creatingNotice() const { return notice_.get(); }

private:
    QWidget* parent_;
    std::unique_ptr<frmCreatingListing> notice_;
};

} // namespace sorvane
