// The video locations of a case as records, as a list and in their text forms.
#include "kestrindb/entries/VideoLocations.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
using V = CVideoLocationUtility;

CNGVideoLocationVector List(std::initializer_list<CNGVideoLocation> items)
{
    CNGVideoLocationVector v;
    for (const auto& l : items)
        v.push_back(l);
    return v;
}
} // namespace

TEST(VideoLocationText, CurrentFormReadsAndWritesFoldersAndWebLocations)
{
    const CNGVideoLocationVector list =
        List({CNGVideoLocation("/media/depo;s", true),
              CNGVideoLocation("https://video.example.com/kelmont", "Smith v; Jones", "ann", "se;cret pw")});
    const CString text = V::GetStringFromLocations(list);
    EXPECT_EQ(0, text.str().find("F;S;/media/depo&sc;s;V;https://video.example.com/kelmont;Smith v&sc; Jones;ann;"));
    EXPECT_EQ(std::string::npos, text.str().find("cret")); // the password travels enciphered
    EXPECT_EQ(list, V::GetLocationsFromString(text));
    EXPECT_EQ(text.str(), V::GetStringFromLocations(V::GetLocationsFromString(text)).str());

    const struct {
        const char* text;
        CNGVideoLocationVector expected;
    } cases[] = {
        {"F;X;F;N;/read;", List({CNGVideoLocation("/read", false)})}, // a bad flag goes with its entry
        {"F;X;/path;F;N;/read;", {}},                                 // its path is then an unknown piece
        {"F;N;/a;;;F;S;/b;", List({CNGVideoLocation("/a", false), CNGVideoLocation("/b", true)})}, // empty pieces dropped
        {"V;https://h/k;case;", {}},                                                               // no user name
        {"V;https://h/k;case;bob;", List({CNGVideoLocation("https://h/k", "case", "bob", "")})},
        {"F;N;/a;Q;F;N;/b;", List({CNGVideoLocation("/a", false)})}, // an unknown piece ends the list
        {"F;S;", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, V::GetLocationsFromString(c.text)) << c.text;

    EXPECT_EQ("a&sc;b&sc;&sc;", [] { CString s; V::FilterAppend(s, "a;b;;"); return s.str(); }());
    EXPECT_EQ("a;b;;&sc", V::DeFilter("a&sc;b&sc;&sc;&sc").str());
}

TEST(VideoLocationText, VersionNineFormAndThePasswordCipher)
{
    const CNGVideoLocationVector nine = V::ImportLocationsFromQV9String("/videos/*;/other;;");
    EXPECT_EQ(List({CNGVideoLocation("/videos/", true), CNGVideoLocation("/other", false)}), nine);
    CNGVideoLocationVector withWeb = nine;
    withWeb.push_back(CNGVideoLocation("https://h/k", "c", "u", "p"));
    EXPECT_EQ("/videos/*;/other", V::GetLegacyStringFromLocations(withWeb).str());

    for (const std::string& password : {std::string(), std::string("pw"), std::string("exactly16bytes!!"),
                                        std::string("a longer password with blanks  "), std::string("é;&"),
                                        std::string("pass\0word", 9)}) {
        const CString coded = V::EncodeString(password);
        EXPECT_GE(coded.GetLength(), 26) << password; // 16 bytes at least
        CString back;
        EXPECT_TRUE(V::DecodeString(coded, back));
        std::string expected = password;
        while (!expected.empty() && expected.back() == ' ')
            expected.pop_back();
        EXPECT_EQ(expected, back.str());
        // Dashes are skipped and letters read in either case.
        std::string spaced = coded.str();
        spaced.insert(4, "-");
        for (char& c : spaced)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(V::DecodeString(spaced.c_str(), back));
        EXPECT_EQ(expected, back.str());
    }
    CString junk;
    EXPECT_TRUE(V::DecodeString("!!not base 32??", junk));
}

TEST(VideoLocationText, RecordsAndListOperations)
{
    CString message;
    const struct {
        CNGVideoLocation location;
        bool valid;
        std::string message;
    } checks[] = {
        {CNGVideoLocation("  ", false), false, "The video search path may not be empty."},
        {CNGVideoLocation("/v", false), true, ""},
        {CNGVideoLocation(" ", "c", "u", ""), false,
         std::string("The video search path may not be empty.\n\n") + kVideoAddressFormMessage},
        {CNGVideoLocation("https://h/k", " ", "u", ""), false, "The case name field may not be empty."},
        {CNGVideoLocation("https://h/k", "c", "", ""), false, "The username field may not be empty."},
        {CNGVideoLocation("https://h/k", "c", "u", ""), true, ""},
    };
    for (const auto& c : checks) {
        EXPECT_EQ(c.valid, c.location.IsValid(message)) << c.message;
        EXPECT_EQ(c.message, message.str());
    }
    CNGVideoLocation odd;
    odd.m_nLocationType = 7;
    EXPECT_FALSE(odd.IsValid(message));
    EXPECT_TRUE(message.IsEmpty());

    EXPECT_EQ("C:\\*", CNGVideoLocation("C:\\", true).GetDisplayString().str());
    EXPECT_EQ("C:\\", CNGVideoLocation("C:\\", false).GetDisplayString().str());
    EXPECT_EQ("C:\\Videos\\", CNGVideoLocation("C:\\Videos", false).GetDisplayString().str());
    EXPECT_EQ("C:\\Videos\\*", CNGVideoLocation("C:\\Videos", true).GetDisplayString().str());
    EXPECT_EQ("https://h/k", CNGVideoLocation("https://h/k", "c", "u", "p").GetDisplayString().str());

    CNGVideoLocationVector list;
    list.AddLocation(CNGVideoLocation("/a", false));
    EXPECT_EQ(2, list[0].m_nPrecedence);
    list.AddLocation(CNGVideoLocation("/b", false));
    list.AddLocation(CNGVideoLocation("/c", false));
    EXPECT_EQ(4, list[2].m_nPrecedence);
    list.Renumber();
    EXPECT_EQ(1, list[0].m_nPrecedence);
    EXPECT_TRUE(list.MoveUp(1));
    EXPECT_EQ("/b", list[0].m_strLocation.str());
    EXPECT_EQ("/a", list[1].m_strLocation.str());
    EXPECT_EQ((std::vector<int>{1, 2, 3}), (std::vector<int>{list[0].m_nPrecedence, list[1].m_nPrecedence, list[2].m_nPrecedence}));
    EXPECT_FALSE(list.MoveUp(0));
    EXPECT_FALSE(list.MoveDown(2));
    list[0].m_nPrecedence = 9;
    list.SortByPrecedence();
    EXPECT_EQ("/b", list[2].m_strLocation.str());
    EXPECT_TRUE(list.Replace(0, CNGVideoLocation("/z", true)));
    EXPECT_FALSE(list.Replace(3, CNGVideoLocation("/z", true)));

    TestFolder folder;
    std::filesystem::create_directory(folder.Path() + "/here");
    CNGVideoLocationVector mixed = List({CNGVideoLocation(CString((folder.Path() + "/gone").c_str()), false),
                                         CNGVideoLocation("https://h/k", "c", "u", "p"),
                                         CNGVideoLocation(CString((folder.Path() + "/here").c_str()), true)});
    EXPECT_EQ(1, mixed.RemoveMissingFolders());
    ASSERT_EQ(2u, mixed.size());
    EXPECT_EQ(CNGVideoLocation::eWeb, mixed[0].m_nLocationType);
}
