/*
 * Checks how a first and a last name are joined into one string and split again. Tables of cases
 * cover empty, blank and oddly punctuated input, and a subclass collects the trace lines that both
 * operations emit.
 */
#include "foundation/text/CNameWrangler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using QVFC::LString;

namespace {
struct Recorder : QVFC::CNameWrangler {
    std::vector<std::string> lines;
    void Trace(const char* text) override { lines.emplace_back(text); }
};
} // namespace

TEST(CNameWrangler, GetNameString)
{
    // Format 1 puts the last name first, format 2 the first name. An empty part drops its
    // separator, but a blank one does not: three spaces and "Smith" give "Smith, " plus the
    // spaces, trimmed to "Smith,". Spaces inside the result stay.
    struct Case {
        const char* first;
        const char* last;
        int format;
        const char* out;
    } cases[] = {
        {"John", "Smith", 1, "Smith, John"},
        {"John", "Smith", 2, "John Smith"},
        {"", "Smith", 1, "Smith"},
        {"", "Smith", 2, "Smith"},
        {"John", "", 1, "John"},
        {"   ", "Smith", 1, "Smith,"},
        {" John ", " Smith ", 2, "John   Smith"},
    };
    Recorder r;
    for (const auto& c : cases) {
        // Stale text shows that the result replaces what was there.
        LString out("stale");
        r.GetNameString(c.first, c.last, out, c.format);
        EXPECT_EQ(out, c.out) << c.first << "|" << c.last << "|" << c.format;
    }
    // Drops the lines the table produced, so that one call's trace is compared.
    r.lines.clear();
    LString out;
    r.GetNameString("John", "Smith", out, 1);
    EXPECT_EQ(r.lines, (std::vector<std::string>{"GetNameString fmt:1 first:John last:Smith",
                                                 "GetNameString namestring:Smith, John"}));
}

TEST(CNameWrangler, ParseNameString)
{
    // The first comma divides last name from first; without one, the last space does. A leading
    // comma is ignored, so ",John" is a single word and becomes the last name.
    struct Case {
        const char* name;
        const char* first;
        const char* last;
    } cases[] = {
        {"Smith, John", "John", "Smith"},
        {"Smith,,John", "John", "Smith"},
        {"Smith, John, Jr.", "John, Jr.", "Smith"},
        {"John Paul Smith", "John Paul", "Smith"},
        {"Madonna", "", "Madonna"},
        {",John", "", "John"},
        {",,,", "", ""},
        {"   ", "", ""},
        {"", "", ""},
    };
    Recorder r;
    for (const auto& c : cases) {
        LString first("stale"), last("stale");
        r.ParseNameString(c.name, first, last);
        EXPECT_EQ(first, c.first) << c.name;
        EXPECT_EQ(last, c.last) << c.name;
    }
    r.lines.clear();
    LString first, last;
    r.ParseNameString("Smith, John", first, last);
    EXPECT_EQ(r.lines, (std::vector<std::string>{"ParseNameString name:Smith, John", "ParseNameString found comma format",
                                                 "ParseNameString first:John last:Smith"}));
}
