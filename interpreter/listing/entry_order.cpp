#include "interpreter/listing/entry_order.h"

#include "interpreter/script/text.h"
#include "platform/unicode.h"

#include <algorithm>

namespace sorvane::cmd {
namespace {

// Names equal but for case are ordered by their bytes, so that the order
// never falls back on the order of reading.
int compareByName(const Entries& all, const Entry& a, const Entry& b) {
    return platform::compareNames(all.name(a), all.name(b));
}

std::string_view extensionOf(std::string_view name) {
    std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

// Extensions equal but for case are equal here: the name decides then.
int compareExtensions(const Entries& all, const Entry& a, const Entry& b) {
    return platform::collateNames(extensionOf(all.name(a)), extensionOf(all.name(b)));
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

struct EntryOrder {
    const std::vector<SortCriterion>* sort;
    const Entries* all;
    bool operator()(const Entry& a, const Entry& b) const {
        if (a.dot != b.dot) {
            return a.dot;
        }
        if (a.dot) {
            return a.nameLength < b.nameLength;
        }
        for (const SortCriterion& criterion : *sort) {
            int r = 0;
            switch (criterion.letter) {
            case 'N':
                r = compareByName(*all, a, b);
                break;
            case 'E':
                r = compareExtensions(*all, a, b);
                break;
            case 'S':
                r = compareValues(a.size, b.size);
                break;
            case 'D':
                r = compareTimes(a.changed(), b.changed());
                break;
            case 'A':
                r = compareTimes(a.accessed(), b.accessed());
                break;
            case 'G':
                r = compareValues(isDirectoryKind(b.kind) ? 1 : 0, isDirectoryKind(a.kind) ? 1 : 0);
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
        return compareByName(*all, a, b) < 0;
    }
};

} // namespace

void sortEntries(Entries& entries, const std::vector<SortCriterion>& sort) {
    entries.sort(EntryOrder{&sort, &entries});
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
