/*
 * Maps a SortKey to the text of its sort box, so that callers can loop over the keys.
 */
#include "engine/listing_options.h"

namespace sorvane {

std::string& ListingOptions::sortBox(SortKey key) {
    return const_cast<std::string&>(static_cast<const ListingOptions&>(*this).sortBox(key));
}

const std::string& ListingOptions::sortBox(SortKey key) const {
    // In the order of SortKey.
    static constexpr std::string ListingOptions::*kBoxes[] = {
        &ListingOptions::textName, &ListingOptions::textExtension, &ListingOptions::textSize,
        &ListingOptions::textDateAndTime, &ListingOptions::textDateLastAccessed};
    // The key's value is the index, so kBoxes and SortKey must change together.
    return this->*kBoxes[static_cast<size_t>(key)];
}

} // namespace sorvane
