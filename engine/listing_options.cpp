#include "engine/listing_options.h"

namespace sorvane {

std::string& ListingOptions::sortBox(SortKey key) {
    return const_cast<std::string&>(static_cast<const ListingOptions&>(*this).sortBox(key));
}

const std::string& ListingOptions::sortBox(SortKey key) const {
    switch (key) {
    case SortKey::Name:
        return textName;
    case SortKey::Extension:
        return textExtension;
    case SortKey::Size:
        return textSize;
    case SortKey::DateAndTime:
        return textDateAndTime;
    case SortKey::DateLastAccessed:
        break;
    }
    return textDateLastAccessed;
}

} // namespace sorvane
