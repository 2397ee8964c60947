/*
 * Runs the structure analyzer over small made-up pages and compares the entries it reports with
 * expected strings. Analyse feeds each line's tokens to AddLine, closes a page with EndPage and
 * the whole text with Finish. The analyzer hands its findings to Collect, which appends one string
 * per entry to the vector given as the user pointer. The tests are tables of pages and expected
 * items, compared as whole lists, so a surplus entry fails as surely as a missing or wrong one.
 */
#include "transcripts/textimport/CTranscriptStructureAnalyzer.h"
#include "transcripts/tests/support/TextSource.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {
bool Collect(uint16_t page, uint8_t line, int kind, int level, const std::string& text, const std::string* text2,
             void* user)
{
    std::ostringstream out;
    // Without the cast the uint8_t line would be streamed as a character, not as a number.
    out << page << ':' << int(line) << ' ' << kind << '/' << level << ' ' << text;
    if (text2)
        out << " [" << *text2 << ']';
    // The user pointer must be the address of a vector of strings; the cast cannot check it.
    static_cast<std::vector<std::string>*>(user)->push_back(out.str());
    return true;
}

// Pages of lines, numbered from 1 on each page; "|" stands for an empty line, and leading blanks
// are the line's indent.
std::vector<std::string> Analyse(const std::vector<std::vector<std::string>>& pages)
{
    // Declared before the analyzer, which is given its address, so the vector is destroyed after
    // it.
    std::vector<std::string> items;
    CTranscriptStructureAnalyzer analyzer(&Collect, &items);
    int pageNumber = 1;
    for (const auto& page : pages) {
        int lineNumber = 1;
        for (const auto& text : page) {
            // An empty or all-blank string would give npos here and make substr throw, so an empty
            // line has to be written as "|".
            size_t indent = text == "|" ? 0 : text.find_first_not_of(' ');
            auto lines = txtest::TokenizeLines(text == "|" ? std::string() : text.substr(indent));
            // With no line from the tokenizer the analyzer gets zero tokens, but the line still
            // takes its number.
            std::vector<STextToken> tokens = lines.empty() ? std::vector<STextToken>{} : lines[0];
            analyzer.AddLine(lineNumber++, tokens.data(), static_cast<int>(tokens.size()), 0,
                              static_cast<int>(indent));
        }
        // The analyzer learns a page's number only now, after all its lines were added.
        analyzer.EndPage(pageNumber++);
    }
    analyzer.Finish();
    return items;
}

using Items = std::vector<std::string>;
} // namespace

TEST(StructureAnalysis, NormalisedWords)
{
    struct Case {
        const char* word;
        const char* normal;
    } cases[] = {
        {"SMITH", "Smith"}, {"MCDONALD", "McDonald"}, {"O'BRIEN", "O'brien"}, {"Smith", "Smith"},
        {"III", "III"},     {"XIV", "XIV"},           {"iv", "iv"},           {"USA", "USA"},
        {"NATO", "NATO"},   {"TO", "to"},             {"Of", "of"},           {"MR", "Mr"},
        {"McDonald", "McDonald"}, {"A", "A"},         {"eBay", "eBay"},
    };
    // Capitals become a capital and small letters, except in roman numerals and abbreviations such
    // as "NATO". Small words like "TO" and "Of" end in lower case, while "McDonald" and "eBay"
    // stay as they are.
    for (const auto& c : cases)
        EXPECT_EQ(CTranscriptStructureAnalyzer::NormalizeWord(c.word), c.normal) << c.word;
}

TEST(StructureAnalysis, WitnessesAndSworn)
{
    // The entry carries the place of the name, not of the oath: in the two-page case the oath is
    // on page 2 and the entry still says 1:2.
    struct Case {
        std::vector<std::vector<std::string>> pages;
        Items items;
    } cases[] = {
        {{{"JOHN SMITH,", "having been first duly sworn, testified as follows:"}}, {"1:1 1/0 John Smith"}},
        {{{"JOHN SMITH, having been first duly sworn,"}}, {"1:1 1/0 John Smith"}},
        {{{"JOHN SMITH, JR., having been first duly sworn,"}}, {"1:1 1/0 John Smith, Jr"}},
        {{{"JOHN SMITH, having been recalled,"}}, {"1:1 1/0 John Smith"}},
        // the words in any case, but whole: a word that only starts with one is no oath
        {{{"JOHN SMITH, HAVING BEEN DULY SWORN,"}}, {"1:1 1/0 John Smith"}},
        {{{"JOHN SMITH, having been swornly,"}}, {}},
        {{{"JOHN SMITH, having been Resumed,"}}, {"1:1 1/0 John Smith"}},
        // recalled looks at its own line only
        {{{"JOHN SMITH,", "having been recalled, testified as follows:"}}, {}},
        // the name at the foot of a page, sworn at the head of the next
        {{{"the end of the day.", "MARY O'BRIEN,"}, {"having been duly sworn, testified:"}},
         {"1:2 1/0 Mary O'brien"}},
        {{{"REPORTER'S CERTIFICATE"}}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Analyse(c.pages), c.items) << c.pages[0][0];
}

TEST(StructureAnalysis, Examinations)
{
    // The entry takes the line of the examination heading even when the examiner is named on the
    // next one. Its level is 1 below a witness and 0 when no witness came before.
    struct Case {
        std::vector<std::vector<std::string>> pages;
        Items items;
    } cases[] = {
        {{{"JOHN SMITH,", "having been first duly sworn, testified as follows:", "DIRECT EXAMINATION",
           "BY MR. SMITH:", "Q. Good morning."}},
         {"1:1 1/0 John Smith", "1:3 2/1 Direct Examination by Mr. Smith [Mr. Smith]"}},
        {{{"CROSS-EXAMINATION BY MS. JONES:"}}, {"1:1 2/0 Cross Examination by Ms. Jones [Ms. Jones]"}},
        {{{"RE-CROSS EXAMINATION", "BY MS. JONES:"}}, {"1:1 2/0 Recross Examination by Ms. Jones [Ms. Jones]"}},
        // a column header of an index page
        {{{"WITNESS EXAMINATION PAGE"}}, {}},
        // an index row with a run of blanks before its page number is not analysed
        {{{"DIRECT EXAMINATION BY MR. SMITH     5"}}, {}},
        // the first lines of the page of an index heading
        {{{"INDEX", "DIRECT EXAMINATION", "BY MR. SMITH:"}}, {"1:1 3/0 Index"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Analyse(c.pages), c.items) << c.pages[0][0];
}

TEST(StructureAnalysis, Headings)
{
    // A repeated or continued heading adds no second entry, spaced letters are joined into words,
    // and the parentheses and the closing colon are dropped.
    struct Case {
        std::vector<std::vector<std::string>> pages;
        Items items;
    } cases[] = {
        {{{"OPENING STATEMENT", "text of the statement", "OPENING STATEMENT (Continued)", "OPENING STATEMENT"}},
         {"1:1 3/0 Opening Statement"}},
        {{{"O P E N I N G   S T A T E M E N T"}}, {"1:1 3/0 Opening Statement"}},
        {{{"                (SIDEBAR CONFERENCE)"}}, {"1:1 3/0 Sidebar Conference"}},
        {{{"CLOSING ARGUMENT OF MR. SMITH:"}}, {"1:1 3/0 Closing Argument of Mr. Smith"}},
        {{{"C E R T I F I C A T E"}}, {}},
        {{{"EXHIBIT 12"}}, {}}, // ends with a number
    };
    for (const auto& c : cases)
        EXPECT_EQ(Analyse(c.pages), c.items) << c.pages[0][0];
}

TEST(StructureAnalysis, PageOverTheLineLimitKeepsItsFirstLines)
{
    std::vector<std::string> page(300, "some text of the page");
    page[9] = "OPENING STATEMENT";
    page[280] = "CLOSING ARGUMENT";
    EXPECT_EQ(Analyse({page}), (Items{"1:10 3/0 Opening Statement"}));
}
