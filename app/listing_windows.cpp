/*
 * Shows the listing script's messages as boxes with a single OK button, and keeps one notice
 * window that is made on first use, reused later and centred over the same parent as the boxes.
 */
#include "app/listing_windows.h"

#include "app/creating_notice.h"
#include "platform/message_box.h"

#include <QString>

namespace sorvane {

ListingWindows::ListingWindows(QWidget* parent) : parent_(parent) {}

ListingWindows::~ListingWindows() = default;

void ListingWindows::tell(const std::string& text) {
    platform::messageBox(QString::fromStdString(text), platform::messageTitle(),
                         platform::MessageButtons::Ok, parent_);
}

void ListingWindows::showCreatingNotice() {
    if (!notice_) {
        notice_ = std::make_unique<frmCreatingListing>();
    }
    notice_->showCentredOver(parent_);
}

} // namespace sorvane
