// The key-fact record's cells: cuts to the limits with their messages, list splitting, dates,
// the undisputed answer, unknown codes, and the property names in the import's order.
#include "wizard/loadfile/CKeyfactImportData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reduces the entries to their texts for comparing. The flag is checked on the way, so each caller
// also verifies that it is false in entries filled by SetProperty.
std::vector<std::string> Texts(const std::vector<CKeyfactImportData::Entry>& entries)
{
    std::vector<std::string> texts;
    for (const auto& [text, flag] : entries) {
        EXPECT_FALSE(flag);
        texts.push_back(text);
    }
    return texts;
}

TEST(KeyfactImportData, CellsAreStoredAndCut)
{
    // The lengths lie above the limits: 300 against 255 for a title and 130 against 125 for an
    // issue.
    const std::string longTitle(300, 't');
    const std::string longIssue(130, 'i');
    struct Case {
        const char* name;
        KEYFACTIMPORTPROPERTIES code;
        std::vector<std::string> values; // stored one after the other; the last call's answer counts
        bool result;
        // Title and description messages quote the whole value as it came in, while list messages
        // quote the entries after the cut, joined by ", ". Bad dates and unknown codes answer
        // false with no message, so the text alone does not tell failure.
        std::string message;
        // Parts are split at ";" and then trimmed. Nothing at all between two ";" gives no entry,
        // but blanks alone do: "A;   ;B" becomes "A", "" and "B".
        std::vector<std::string> list; // the list the code fills (issues, characters, sources)
    } cases[] = {
        {"short title", KFIP_TITLE, {"Meeting"}, true, "", {}},
        {"300-character title", KFIP_TITLE, {longTitle}, false, "String was truncated " + longTitle + ".", {}},
        {"description of 4001", KFIP_DESCRIPTION, {std::string(4001, 'd')}, false,
         "String was truncated " + std::string(4001, 'd') + ".", {}},
        {"issues split and trimmed", KFIP_ISSUES, {"A; B ;;C"}, true, "", {"A", "B", "C"}},
        {"issues kept across calls", KFIP_ISSUES, {"X", "Y"}, true, "", {"X", "Y"}},
        {"spaces alone give an empty entry", KFIP_ISSUES, {"A;   ;B"}, true, "", {"A", "", "B"}},
        {"first issue too long", KFIP_ISSUES, {longIssue + ";short"}, false,
         "String was truncated " + std::string(125, 'i') + ".", {std::string(125, 'i'), "short"}},
        {"two characters cut", KFIP_CHARACTERS, {std::string(256, 'a') + ";" + std::string(260, 'b')}, false,
         "String was truncated " + std::string(255, 'a') + ", " + std::string(255, 'b') + ".",
         {std::string(255, 'a'), std::string(255, 'b')}},
        {"sources", KFIP_FULLTEXTSOURCES, {"doc1.pdf;doc2.pdf"}, true, "", {"doc1.pdf", "doc2.pdf"}},
        {"lower-case yes", KFIP_UNDISPUTED, {"yes"}, true, "", {}},
        {"bad start date", KFIP_STARTDATE, {"the day after"}, false, "", {}},
        {"good end date", KFIP_ENDDATE, {"2020-03-04 13:05"}, true, "", {}},
        {"code 8", KEYFACTIMPORTPROPERTIES(8), {"anything"}, false, "", {}},
        {"code 0", KEYFACTIMPORTPROPERTIES(0), {"anything"}, false, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a new record, but the values within a row share it, which lets "X" and
        // then "Y" build up one list.
        CKeyfactImportData data;
        std::string message;
        bool result = false;
        for (const std::string& value : c.values)
            result = data.SetProperty(c.code, value, message);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(message, c.message);
        // Codes that fill no list give a null pointer here, and the list check below is skipped
        // for them.
        const std::vector<CKeyfactImportData::Entry>* list = c.code == KFIP_ISSUES         ? &data.Issues()
                                                          : c.code == KFIP_CHARACTERS      ? &data.Characters()
                                                          : c.code == KFIP_FULLTEXTSOURCES ? &data.FullTextSources()
                                                                                           : nullptr;
        if (list) {
            EXPECT_EQ(Texts(*list), c.list);
        }
        if (c.code == KFIP_TITLE) {
            EXPECT_TRUE(data.IsTitleSupplied());
            // One check serves both title rows: substr leaves the short "Meeting" whole and cuts
            // the 300 letters to 255.
            EXPECT_EQ(data.Title(), c.values.back().substr(0, 255));
        }
        if (c.code == KFIP_DESCRIPTION) {
            EXPECT_EQ(data.Description().size(), 4000u);
        }
    }
}

TEST(KeyfactImportData, DatesUndisputedAndCopies)
{
    CKeyfactImportData data;
    std::string message;
    // A date that was not supplied is null, while one that could not be read is invalid, so the
    // two can be told apart.
    EXPECT_EQ(data.StartDate().GetStatus(), COleDateTime::null);
    EXPECT_FALSE(data.IsTitleSupplied());
    EXPECT_FALSE(data.SetProperty(KFIP_STARTDATE, "not a date", message));
    // The refused value still changes the record: SetProperty answers false, but the status goes
    // from null to invalid.
    EXPECT_EQ(data.StartDate().GetStatus(), COleDateTime::invalid);
    EXPECT_TRUE(data.SetProperty(KFIP_ENDDATE, "2021-11-30", message));
    EXPECT_EQ(data.EndDate().GetStatus(), COleDateTime::valid);
    EXPECT_EQ(data.EndDate().GetYear(), 2021);

    // "Yes" is looked for with case, anywhere: "yes" stores false, "Yesterday" true.
    EXPECT_TRUE(data.SetProperty(KFIP_UNDISPUTED, "yes", message));
    EXPECT_FALSE(data.Undisputed());
    EXPECT_TRUE(data.SetProperty(KFIP_UNDISPUTED, "Yesterday", message));
    EXPECT_TRUE(data.Undisputed());
    // Still empty after the unreadable date above, since that failure is reported by the answer
    // alone.
    EXPECT_TRUE(message.empty());

    // Surrogate: the record does not look at the definitions, only carries the pointer.
    auto* definitions = reinterpret_cast<ICustPropDefCollection*>(&data);
    data.SetCustomPropertyDefinitions(definitions);
    data.SetProperty(KFIP_ISSUES, "Liability", message);
    const CKeyfactImportData copy(data);
    // The copy carries the same address, not a second set of definitions, so whoever holds the
    // definitions must keep them alive for both records.
    EXPECT_EQ(copy.CustomPropertyDefinitions(), definitions);
    EXPECT_EQ(Texts(copy.Issues()), std::vector<std::string>{"Liability"});
    EXPECT_EQ(copy.EndDate(), data.EndDate());
    EXPECT_TRUE(copy.Undisputed());
}

TEST(KeyfactImportData, CutsCountCharactersNotBytes)
{
    // 255 two-byte letters and one more: the title keeps 255 whole letters.
    std::string title;
    for (int i = 0; i < 256; ++i)
        title += "\xc3\xa9";
    CKeyfactImportData data;
    std::string message;
    EXPECT_FALSE(data.SetProperty(KFIP_TITLE, title, message));
    // 255 letters of two bytes make 510 bytes. A cut at 255 bytes would keep 127 letters and half
    // of the next, which is no longer valid UTF-8.
    EXPECT_EQ(data.Title(), title.substr(0, 510));
}

TEST(KeyfactImportData, PropertyNamesInTheImportOrder)
{
    std::vector<std::shared_ptr<CKeyfactImportData::PropertyName>> names;
    // An entry put in beforehand shows that the names are appended to the vector and not swapped
    // in. Loading into a list that is already filled would therefore repeat the names.
    names.push_back(std::make_shared<CKeyfactImportData::PropertyName>(KFIP_TITLE, "kept"));
    CKeyfactImportData::LoadKeyfactPropertyNames(names);
    // The codes run upwards but jump from 7 to 9: there is no name for 8, the code SetProperty
    // refuses above. Code 1 appears twice because "kept" uses it too.
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "kept"},       {1, "Title"},  {2, "Description"},       {3, "Characters"}, {4, "Start Date"},
        {5, "End Date"},   {6, "Issues"}, {7, "Full-Text Sources"}, {9, "Undisputed"},
    };
    // Has to stop the test on a mismatch, because the loop uses the size of names to index
    // expected.
    ASSERT_EQ(names.size(), expected.size());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(int(names[i]->first), expected[i].first);
        EXPECT_EQ(names[i]->second, expected[i].second);
    }
}

} // namespace
