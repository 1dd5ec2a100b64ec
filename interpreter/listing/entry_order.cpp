#include "interpreter/listing/entry_order.h"

#include "interpreter/script/text.h"
#include "platform/unicode.h"

#include <algorithm>
#include <cstdint>

namespace sorvane::cmd {
namespace {

std::string_view extensionOf(std::string_view name) {
    std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

int compareTimes(const Moment& a, const Moment& b) {
    if (a.seconds != b.seconds) {
        return a.seconds < b.seconds ? -1 : 1;
    }
    if (a.nanoseconds != b.nanoseconds) {
        return a.nanoseconds < b.nanoseconds ? -1 : 1;
    }
    return 0;
}

template <typename T>
int compareValues(T a, T b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// What a sort compares first, side by side in one array: the start of the
// name's place in the order (see namePrefix) and the flags the common sort
// letters need, so that most comparisons never look at the entry itself.
struct SortItem {
    std::uint64_t weights = 0;
    std::uint32_t index = 0; // of the entry in its store
    std::uint8_t flags = 0;
};

constexpr std::uint8_t kExactPrefix = 1;
constexpr std::uint8_t kDot = 2;    // "." or ".."
constexpr std::uint8_t kDotDot = 4; // ".."
constexpr std::uint8_t kFolder = 8; // a directory or a link to one

class EntryOrder {
public:
    EntryOrder(const Entries& all, const std::vector<SortCriterion>& sort)
        : all_(all), sort_(sort) {}

    bool operator()(const SortItem& a, const SortItem& b) const {
        if ((a.flags ^ b.flags) & kDot) {
            return (a.flags & kDot) != 0;
        }
        if (a.flags & kDot) {
            return (a.flags & kDotDot) < (b.flags & kDotDot);
        }
        for (const SortCriterion& criterion : sort_) {
            int r = 0;
            switch (criterion.letter) {
            case 'N':
                r = compareByName(a, b);
                break;
            case 'E':
                // Extensions equal but for case are equal here: the name
                // decides then.
                r = platform::collateNames(extensionOf(name(a)), extensionOf(name(b)));
                break;
            case 'S':
                r = compareValues(entry(a).size, entry(b).size);
                break;
            case 'D':
                r = compareTimes(entry(a).changed(), entry(b).changed());
                break;
            case 'A':
                r = compareTimes(entry(a).accessed(), entry(b).accessed());
                break;
            case 'G':
                r = compareValues(b.flags & kFolder, a.flags & kFolder);
                break;
            default:
                break;
            }
            if (criterion.reverse) {
                r = -r;
            }
            if (r != 0) {
                return r < 0;
            }
        }
        return compareByName(a, b) < 0;
    }

private:
    const Entry& entry(const SortItem& item) const { return all_.stored(item.index); }
    std::string_view name(const SortItem& item) const { return all_.name(entry(item)); }

    // Names equal but for case are ordered by their bytes, so that the order
    // never falls back on the order of reading.
    int compareByName(const SortItem& a, const SortItem& b) const {
        if ((a.flags & b.flags & kExactPrefix) && a.weights != b.weights) {
            return a.weights < b.weights ? -1 : 1;
        }
        return platform::compareNames(name(a), name(b));
    }

    const Entries& all_;
    const std::vector<SortCriterion>& sort_;
};

} // namespace

void sortEntries(Entries& entries, const std::vector<SortCriterion>& sort) {
    const std::size_t count = entries.size();
    if (count < 2) {
        entries.setOrder(std::vector<std::uint32_t>(count, 0));
        return;
    }
    std::vector<SortItem> items(count);
    // Names are compared only where two entries other than "." and ".."
    // are: only then is the thread's collator set up. The prefixes start
    // past what all the names share ("IMG_2024..."), where they tell names
    // apart.
    const Entry* first = nullptr;
    std::size_t named = 0;
    std::size_t shared = SIZE_MAX;
    for (std::size_t i = 0; i < count; ++i) {
        const Entry& entry = entries.stored(static_cast<std::uint32_t>(i));
        if (entry.dot) {
            continue;
        }
        ++named;
        if (!first) {
            first = &entry;
        } else if (shared > 0) {
            shared =
                std::min(shared, platform::sameWeights(entries.name(*first), entries.name(entry)));
        }
    }
    if (named < 2) {
        shared = 0;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const auto index = static_cast<std::uint32_t>(i);
        const Entry& entry = entries.stored(index);
        SortItem& item = items[i];
        item.index = index;
        if (entry.dot) {
            item.flags = kDot | (entry.nameLength == 2 ? kDotDot : 0);
            continue;
        }
        const platform::NamePrefix prefix =
            named < 2 ? platform::NamePrefix() : platform::namePrefix(entries.name(entry), shared);
        item.weights = prefix.weights;
        item.flags =
            (prefix.exact ? kExactPrefix : 0) | (isDirectoryKind(entry.kind) ? kFolder : 0);
    }
    std::sort(items.begin(), items.end(), EntryOrder(entries, sort));
    std::vector<std::uint32_t> order = entries.takeOrder();
    for (std::size_t i = 0; i < count; ++i) {
        order[i] = items[i].index;
    }
    entries.setOrder(std::move(order));
}

void sortSubfolders(std::vector<std::string>& names, const std::vector<SortCriterion>& sort) {
    bool reverse = false;
    for (const SortCriterion& criterion : sort) {
        if (criterion.letter != 'G') {
            reverse = criterion.letter == 'N' && criterion.reverse;
            break;
        }
    }
    std::sort(names.begin(), names.end(), [reverse](const std::string& a, const std::string& b) {
        int r = platform::compareNames(a, b);
        return reverse ? r > 0 : r < 0;
    });
}

} // namespace sorvane::cmd
