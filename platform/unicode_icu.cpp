#include "platform/unicode.h"
#include "platform/unicode_variant.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdint>
#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/uversion.h>
#include <vector>

namespace sorvane::platform {
namespace {

// The case mapping of no particular language, one for each thread.
class CaseMap {
public:
    CaseMap() {
        UErrorCode error = U_ZERO_ERROR;
        map_ = ucasemap_open("", 0, &error);
        if (U_FAILURE(error)) {
            map_ = nullptr;
        }
    }
    ~CaseMap() {
        if (map_) {
            ucasemap_close(map_);
        }
    }
    CaseMap(const CaseMap&) = delete;
    CaseMap& operator=(const CaseMap&) = delete;

    UCaseMap* get() const { return map_; }

private:
    UCaseMap* map_ = nullptr;
};

// The ranks of the printable ASCII characters, from U+0020 on, in ICU's root
// order as the collator below is set up (ranks equal for the two cases of a
// letter), as ICU kRootRanksIcuMajor gives them; the tests check them
// against the ICU linked. With them a listing in the root order (the C and
// POSIX locales) opens no collator until a name beyond ASCII is compared.
constexpr int kRootRanksIcuMajor = 72;
constexpr std::array<std::uint8_t, 95> kRootRanks = {
    1,  7,  11, 23, 33, 24, 22, 10, 12, 13, 19, 27, 4,  3,  9,  20, 34, 35, 36, 37, 38, 39, 40, 41,
    42, 43, 6,  5,  28, 29, 30, 8,  18, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58,
    59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 14, 21, 15, 26, 2,  25, 44, 45, 46, 47, 48, 49, 50,
    51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 16, 31, 17, 32};

bool rootRanksHold() {
    UVersionInfo version{};
    u_getVersion(version);
    return version[0] == kRootRanksIcuMajor;
}

// One collator for each thread (a collator is not shared between threads),
// for the locale of LC_COLLATE, opened when first needed; none when ICU
// cannot open one.
class ThreadCollator {
public:
    ThreadCollator() : locale_(collationLocaleFor(std::setlocale(LC_COLLATE, nullptr))) {
        if (locale_.empty() && rootRanksHold()) {
            std::copy(kRootRanks.begin(), kRootRanks.end(), weight_.begin() + 0x20);
            asciiWeights_ = true;
            return;
        }
        open();
        if (collator_) {
            prepareAsciiWeights();
        }
    }
    ~ThreadCollator() {
        if (collator_) {
            ucol_close(collator_);
        }
    }
    ThreadCollator(const ThreadCollator&) = delete;
    ThreadCollator& operator=(const ThreadCollator&) = delete;

    const UCollator* get() {
        if (!opened_) {
            open();
        }
        return collator_;
    }

    // Compares two names of printable ASCII as the collator would, by one
    // weight a character; false when that cannot be done for these names
    // (another character, or a language whose rules join ASCII letters).
    bool compareAscii(std::string_view a, std::string_view b, int& result) const {
        if (!asciiWeights_) {
            return false;
        }
        std::size_t common = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < common; ++i) {
            unsigned char x = static_cast<unsigned char>(a[i]);
            unsigned char y = static_cast<unsigned char>(b[i]);
            if (x < 0x20 || x > 0x7E || y < 0x20 || y > 0x7E) {
                return false;
            }
            if (weight_[x] != weight_[y]) {
                result = weight_[x] < weight_[y] ? -1 : 1;
                return true;
            }
        }
        for (std::string_view rest : {a.substr(common), b.substr(common)}) {
            for (char c : rest) {
                if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) {
                    return false;
                }
            }
        }
        result = a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
        return true;
    }

    // The weights of a name's characters from `from` on, eight of them, one
    // a byte from the first down, 0 past its end: names of printable ASCII
    // whose first `from` characters weigh the same compare as these numbers
    // where they differ (the weights start at 1, so a name that ends first
    // comes first, as compareAscii has it).
    NamePrefix prefix(std::string_view name, std::size_t from) const {
        NamePrefix result;
        if (!asciiWeights_) {
            return result;
        }
        std::uint64_t weights = 0;
        for (std::size_t i = 0; i < name.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(name[i]);
            if (c < 0x20 || c > 0x7E) {
                return result;
            }
            if (i >= from && i < from + 8) {
                weights |= static_cast<std::uint64_t>(weight_[c]) << (56 - 8 * (i - from));
            }
        }
        result.weights = weights;
        result.exact = true;
        return result;
    }

    std::size_t sameWeights(std::string_view a, std::string_view b) const {
        if (!asciiWeights_) {
            return 0;
        }
        const std::size_t common = std::min(a.size(), b.size());
        std::size_t i = 0;
        for (; i < common; ++i) {
            const unsigned char x = static_cast<unsigned char>(a[i]);
            const unsigned char y = static_cast<unsigned char>(b[i]);
            if (x < 0x20 || x > 0x7E || y < 0x20 || y > 0x7E || weight_[x] != weight_[y]) {
                break;
            }
        }
        return i;
    }

private:
    // Most names are printable ASCII. In the root order each such character
    // collates on its own (no contractions, no expansions), with one primary
    // weight that differs only by case; then names of them compare by those
    // weights alone, ranked here by the collator itself. Languages with rules
    // of their own (Czech "ch", Danish "aa") take the collator's own way.
    void prepareAsciiWeights() {
        int32_t length = 0;
        ucol_getRules(collator_, &length);
        if (length != 0) {
            return;
        }
        std::vector<UChar> order;
        for (UChar c = 0x20; c <= 0x7E; ++c) {
            order.push_back(c);
        }
        auto compare = [&](UChar x, UChar y) { return ucol_strcoll(collator_, &x, 1, &y, 1); };
        std::stable_sort(order.begin(), order.end(),
                         [&](UChar x, UChar y) { return compare(x, y) == UCOL_LESS; });
        std::uint8_t rank = 1;
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (i > 0 && compare(order[i - 1], order[i]) != UCOL_EQUAL) {
                ++rank;
            }
            weight_[order[i]] = rank;
        }
        asciiWeights_ = true;
    }

    void open() {
        opened_ = true;
        UErrorCode error = U_ZERO_ERROR;
        collator_ = ucol_open(locale_.c_str(), &error);
        if (U_FAILURE(error)) {
            collator_ = nullptr;
            return;
        }
        // The secondary strength tells accents apart but not case.
        ucol_setStrength(collator_, UCOL_SECONDARY);
        // Punctuation and symbols are characters of their own, ordered before
        // digits; numbers are compared digit by digit.
        ucol_setAttribute(collator_, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &error);
        ucol_setAttribute(collator_, UCOL_NUMERIC_COLLATION, UCOL_OFF, &error);
    }

    std::string locale_;
    bool opened_ = false;
    UCollator* collator_ = nullptr;
    bool asciiWeights_ = false;
    std::array<std::uint8_t, 128> weight_{};
};

int compareBytes(std::string_view a, std::string_view b) {
    int r = a.compare(b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

} // namespace

void appendLowerCaseRun(std::string& out, std::string_view run) {
    if (run.empty()) {
        return;
    }
    static thread_local CaseMap lower;
    UCaseMap* map = lower.get();
    if (!map) {
        out.append(run);
        return;
    }
    UErrorCode error = U_ZERO_ERROR;
    std::size_t start = out.size();
    // Lower case is seldom longer than the text; ICU says how long when it is.
    out.resize(start + run.size() + 16);
    error = U_ZERO_ERROR;
    int32_t length =
        ucasemap_utf8ToLower(map, out.data() + start, static_cast<int32_t>(out.size() - start),
                             run.data(), static_cast<int32_t>(run.size()), &error);
    if (error == U_BUFFER_OVERFLOW_ERROR) {
        out.resize(start + static_cast<std::size_t>(length));
        error = U_ZERO_ERROR;
        length = ucasemap_utf8ToLower(map, out.data() + start, length, run.data(),
                                      static_cast<int32_t>(run.size()), &error);
    }
    if (U_FAILURE(error)) {
        out.resize(start);
        out.append(run);
        return;
    }
    out.resize(start + static_cast<std::size_t>(length));
}

char32_t foldCharacter(char32_t c) {
    if (c < 0x80) {
        return (c >= U'A' && c <= U'Z') ? c + (U'a' - U'A') : c;
    }
    if (c >= kInvalidByte) {
        return c;
    }
    return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
}

int cellsOf(char32_t c) {
    if (c < 0x1100 || c > 0x10FFFF) {
        return 1;
    }
    int width = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH);
    return width == U_EA_WIDE || width == U_EA_FULLWIDTH ? 2 : 1;
}

namespace {

// The thread's collator, set up when a thread first compares names.
ThreadCollator& threadCollator() {
    static thread_local ThreadCollator collator;
    return collator;
}

} // namespace

NamePrefix namePrefix(std::string_view name, std::size_t from) {
    return threadCollator().prefix(name, from);
}

std::size_t sameWeights(std::string_view a, std::string_view b) {
    return threadCollator().sameWeights(a, b);
}

int collateNames(std::string_view a, std::string_view b) {
    if (a == b) {
        return 0;
    }
    ThreadCollator& collator = threadCollator();
    int ascii = 0;
    if (collator.compareAscii(a, b, ascii)) {
        return ascii;
    }
    if (!collator.get()) {
        return compareBytes(a, b);
    }
    UErrorCode error = U_ZERO_ERROR;
    UCollationResult r = ucol_strcollUTF8(collator.get(), a.data(), static_cast<int32_t>(a.size()),
                                          b.data(), static_cast<int32_t>(b.size()), &error);
    if (U_FAILURE(error)) {
        return compareBytes(a, b);
    }
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

int compareNames(std::string_view a, std::string_view b) {
    int r = collateNames(a, b);
    return r != 0 ? r : compareBytes(a, b);
}

} // namespace sorvane::platform
