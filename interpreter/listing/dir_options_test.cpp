#include "interpreter/listing/dir_options.h"

#include <gtest/gtest.h>

namespace sorvane::cmd {
namespace {

std::vector<Word> wordsOf(const std::string& text) {
    return splitCommandLine(text).words;
}

std::string sortText(const DirOptions& options) {
    std::string out;
    for (const auto& s : options.sort) {
        if (s.reverse) {
            out += '-';
        }
        out += s.letter;
    }
    return out;
}

TEST(ParseDirArguments, ReadsTheSwitchesTheProgramWrites) {
    struct Case {
        std::string arguments;
        std::vector<std::string> specs;
        std::string sort;
        unsigned required;
        unsigned excluded;
        bool attributeSwitch;
        std::string flags; // S V W B L that are on
    };
    auto c = [](std::string arguments, std::vector<std::string> specs, std::string sort = "",
                unsigned required = 0, unsigned excluded = 0, bool attributeSwitch = false,
                std::string flags = "") {
        return Case{arguments, specs, sort, required, excluded, attributeSwitch, flags};
    };
    const Case cases[] = {
        c("\"/home/u/My Docs\" /O:G  /V /L ", {"/home/u/My Docs"}, "G", 0, 0, false, "VL"),
        c("\"/d\" /O:GN    /A:H /S /L ", {"/d"}, "GN", kHidden, 0, true, "SL"),
        c("\"C:\\DATA\\*.TXT\" /O:G-EN    /A:H /V /L ", {"C:\\DATA\\*.TXT"}, "G-EN", kHidden, 0,
          true, "VL"),
        c("\"/d\" /O:-S    ", {"/d"}, "-S"),
        c("\"/d\" /O:   ", {"/d"}, ""),
        c("\"/d\" /A:ADRSH /S /V /W /B /L ", {"/d"}, "",
          kArchive | kDirectory | kReadOnly | kSystem | kHidden, 0, true, "SVWBL"),
        // Letters in any case, joined switches, Windows short forms.
        c("/s/b /ogn /a-h-d", {}, "GN", 0, kHidden | kDirectory, true, "SB"),
        c("/A", {}, "", 0, 0, true, ""),
        // A gap in the sort slots splits the switch; the letters go on, and
        // a minus before an empty slot reverses the next letter.
        c("\"/d\" /O:S N   /V", {"/d"}, "SN", 0, 0, false, "V"),
        c("\"/d\" /O:G- S  N", {"/d"}, "G-SN"),
        c("\"/d\" /O:G-     ", {"/d"}, "G"),
        // A quoted word is always a path; so is an absolute path.
        c("\"/S\" /home/u \"N\"", {"/S", "/home/u", "N"}, ""),
        c("\"/\" /B", {"/"}, "", 0, 0, false, "B"),
        // Unquoted lower-case letters after a sort switch name a path.
        c("/O:N docs", {"docs"}, "N"),
        // A letter twice keeps its first place.
        c("/O:NSN", {}, "NS"),
    };
    for (const auto& c : cases) {
        DirParse parse = parseDirArguments(wordsOf(c.arguments));
        ASSERT_FALSE(parse.error) << c.arguments << ": " << *parse.error;
        const DirOptions& o = parse.options;
        EXPECT_EQ(o.specs, c.specs) << c.arguments;
        EXPECT_EQ(sortText(o), c.sort) << c.arguments;
        EXPECT_EQ(o.required, c.required) << c.arguments;
        EXPECT_EQ(o.excluded, c.excluded) << c.arguments;
        EXPECT_EQ(o.attributeSwitch, c.attributeSwitch) << c.arguments;
        std::string flags;
        flags += o.subdirectories ? "S" : "";
        flags += o.verbose ? "V" : "";
        flags += o.wide ? "W" : "";
        flags += o.bare ? "B" : "";
        flags += o.lowercase ? "L" : "";
        EXPECT_EQ(flags, c.flags) << c.arguments;
    }
}

TEST(ParseDirArguments, RefusesSwitchesItDoesNotKnow) {
    const std::pair<std::string, std::string> cases[] = {
        {"/Z", "Invalid switch - \"Z\"."},
        {"\"/d\" /O:X", "Parameter format not correct - \"X\"."},
        {"/A:Q", "Parameter format not correct - \"Q\"."},
        {"/O:N--S", "Parameter format not correct - \"N--S\"."},
        {"/S:x", "Invalid switch - \"S:x\"."},
        {"\"/tmp\" /", "Invalid switch - \"\"."},
        {"/ \"/tmp\"", "Invalid switch - \"\"."},
    };
    for (const auto& [arguments, error] : cases) {
        DirParse parse = parseDirArguments(wordsOf(arguments));
        ASSERT_TRUE(parse.error) << arguments;
        EXPECT_EQ(*parse.error, error) << arguments;
    }
}

} // namespace
} // namespace sorvane::cmd
