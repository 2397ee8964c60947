// The groups file, CASE.INI and the video sync files of an older project written into a case.
#include "fileutil/progress/ProcessInformationMgr.h"
#include "foundation/settings/LIniFile.h"
#include "foundation/text/LIdent.h"
#include "kestrindb/content/CKestrinUserBase.h"
#include "legacyimport/qvfiles/CQVTCaseIniQVFileParser.h"
#include "legacyimport/qvfiles/CVidFileImporter.h"
#include "legacyimport/qvfiles/CXGroupsQVFileParser.h"
#include "legacyimport/tests/support/OldProjectCase.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using ProcInfoMgmt::CDetailedProcessInformation;

// Feeds hand-made files of an old project to the groups, settings and video parsers and checks
// what reaches the case. Each test writes its input through project, runs a parser or importer on
// database, then reads the result back by SQL, from the filled data object or from the produced
// XML. The group and video tests import transcripts first, because their records are tied to case
// transcripts through what that import stores in each record. This helper flattens a result list
// into "type message" texts such as "1 Internal error.", so one comparison covers both parts; an
// entry of another class reads "?".
std::vector<std::string> Entries(ProcInfoMgmt::IProcessInformationMgr& results)
{
    std::vector<std::string> texts;
    for (unsigned i = 0; i < results.Size(); ++i) {
        const auto* entry = dynamic_cast<const CDetailedProcessInformation*>(results.FindEntry(i));
        texts.push_back(entry ? std::to_string(entry->GetType()) + " " + entry->GetMessage() : "?");
    }
    return texts;
}

class OldGroups : public legacytest::OldProjectCaseTest {
protected:
    // Counts member rows, not distinct transcripts, so one transcript entered twice in a group
    // counts as two.
    long Members(const std::string& group)
    {
        return Count("SELECT COUNT(*) FROM GroupMembers GM JOIN QvGroup GP ON GP.GroupId = GM.GroupId WHERE GP.Name = '" +
                     group + "'");
    }
    long Groups(const std::string& name) { return Count("SELECT COUNT(*) FROM QvGroup WHERE Name = '" + name + "'"); }
};

TAVREL_ENGINE_SUITE(OldGroups);

TEST_P(OldGroups, GroupRecordsBecomeCaseGroupsOfTheImportedTranscripts)
{
    // The finished list has five records, and only three of them can become members: both of
    // number 3 and the one of number 7.
    QVFileTranscriptList list;
    list.push_back(ImportTranscript(3, "Day 3", 1));
    list.push_back(ImportTranscript(7, "Day 7", 1));
    // Not imported, and imported but left inactive.
    list.push_back(std::make_unique<QVFileTranscriptData>());
    list.back()->m_nNumber = 8;
    list.push_back(ImportTranscript(9, "Day 9", 1));
    list.back()->m_bActive = false;
    // Two records of one number are both members.
    list.push_back(std::make_unique<QVFileTranscriptData>(*list[0]));

    // The record without a name goes to the default group. Its "3 7" matches two records of number
    // 3 and one of number 7, so three members are expected. In "8 9 7" the first two numbers are
    // skipped and one member is left.
    const std::string path = project->Xgroups({{"", "3 7"}, {"Witnesses", "8 9 7"}, {"Empty", ""}});
    // A record without any "\t=" line.
    const std::string more = oldproject::Lines({"\\{=t", "\\n=No members", "\\}=t"});
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the parser opens it. Append mode keeps the three records already written.
    std::ofstream(path, std::ios::binary | std::ios::app) << more;
    struct CSteps : IProgressCXMimic {
        void Begin(const char*, int, int) override {}
        void SetNames(const char*, const char*) override {}
        // Only the amounts are kept; the parser is judged by how it splits its weight, not by the
        // texts it shows.
        void Step(int amount, const char*) override { amounts.push_back(amount); }
        void Finish(const char*) override {}
        void Message(int, const char*) override {}
        void Pump() override {}
        std::vector<int> amounts;
    } steps;
    CXGroupsQVFileParser parser(&database, nullptr, &steps);
    // The file holds four records, so a weight of 40 gives each of them 10.
    parser.SetWeight(40);
    ASSERT_EQ(parser.ParseFile(path, list), 0);
    EXPECT_EQ(Members(CXGroupsQVFileParser::kDefaultGroupName), 3);
    EXPECT_EQ(Groups("Witnesses"), 1);
    EXPECT_EQ(Members("Witnesses"), 1);
    // "\t=" with nothing makes no group but reports its step; no "\t=" reports none.
    EXPECT_EQ(Groups("Empty"), 0);
    EXPECT_EQ(Groups("No members"), 0);
    // The three records with a "\t=" line add 10 each and the fourth adds nothing, so the amounts
    // sum to 30 of the 40. The zeros are part of the expected sequence although they move nothing.
    EXPECT_EQ(steps.amounts, (std::vector<int>{0, 10, 0, 10, 0, 10, 0}));

    CXGroupsQVFileParser missing(&database, nullptr, nullptr);
    // A missing file gives 4, and the parser accepts having no progress object.
    EXPECT_EQ(missing.ParseFile(project->Path("none"), list), 4);
}

class OldCaseIni : public legacytest::OldProjectCaseTest {
protected:
    // A link entry is a comma-separated list of fields that are encoded one by one, so each field
    // passes through here before the commas are added.
    static std::string B32(const std::string& text)
    {
        return QVFC::EncodeBase32(text.data(), static_cast<int>(text.size()));
    }
    long CaseColor() { return Count("SELECT AutoTagColor FROM CaseInfo"); }
};

TAVREL_ENGINE_SUITE(OldCaseIni);

TEST_P(OldCaseIni, SettingsReachTheCaseAndItsSettingsFile)
{
    const std::string ini = project->CaseIni({
        "[Misc]", "MinVersion=2.1",
        "[Exhibits]", "ExhibitVwr0=" + B32("Viewer") + "," + B32("C:\\Tools\\view.exe"),
        "[AutoHL]", "AutoHLVwr0=" + B32("Linker") + "," + B32("C:\\Tools\\link.exe"),
        "AutoHyperlink0=" + B32("3") + "," + B32("9") + "," + B32("{") + "," + B32("}") + "," + B32("0"),
        "[Video]", "SearchPath=F;S;/videos/a;F;N;/videos/b;", "DirPath=/ignored*",
        "[AutoTag]", "Color=255", "Keywords=01alpha|02beta||03|04b\xC3\xA9ta",
    });
    // The importing user is a user of the case.
    const long userId = Count("SELECT MIN(UserId) FROM QvUser");
    // The number is needed as the owner of the autotags below, so the test stops here if the case
    // has no user.
    ASSERT_GT(userId, 0);
    CKestrinUser user;
    user.SetUserId(static_cast<int32_t>(userId));
    CCaseIniData data;
    CQVTCaseIniQVFileParser parser(&database, nullptr, nullptr);
    ASSERT_EQ(parser.ParseFile(ini, &data, &user), 0);
    // "2.1" fills the first two of the four parts and the others are 0.
    EXPECT_EQ((std::vector<uint32_t>(data.m_nMinVersion, data.m_nMinVersion + 4)), (std::vector<uint32_t>{2, 1, 0, 0}));
    ASSERT_EQ(data.m_exhibitLinks.size(), 1u);
    ASSERT_EQ(data.m_autoLinks.size(), 1u);
    ASSERT_EQ(data.m_linkFormats.size(), 1u);
    // The case's own settings file holds the links now.
    QVFC::LIniFile saved(database.GetCaseIniPath().c_str(), false);
    CExhibitLinkVector exhibits;
    // Read from disk into a fresh vector, so the count proves what was saved and not what data
    // still holds in memory.
    exhibits.Load(database.GetCaseIniPath());
    EXPECT_EQ(exhibits.size(), 1u);
    // "SearchPath" wins over "DirPath".
    ASSERT_EQ(data.m_videoLocations.size(), 2u);
    // The value is read in groups of three pieces: "F;S;/videos/a" and "F;N;/videos/b" make two
    // locations, with the precedence counted from 1 in the order written.
    EXPECT_EQ(data.m_videoLocations[0].m_nPrecedence, 1);
    EXPECT_EQ(data.m_videoLocations[1].m_nPrecedence, 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM VideoLocations"), 2);
    EXPECT_EQ(data.m_nAutoTagColor, 255);
    EXPECT_EQ(CaseColor(), 255);
    std::vector<std::string> keywords;
    for (const auto& k : data.m_autoTagKeywords)
        keywords.push_back(k.str());
    // Each piece loses its two leading digits, so "01alpha" becomes "alpha". Nothing is left of
    // "03", and ParseFile does not keep that empty keyword, which leaves three keywords and three
    // ids.
    EXPECT_EQ(keywords, (std::vector<std::string>{"alpha", "beta", "b\xC3\xA9ta"}));
    EXPECT_EQ(data.m_autoTagIds.size(), 3u);
    // The tag must belong to the user handed to ParseFile, not merely exist.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AutoTag WHERE UserId = " + std::to_string(userId) + " AND Phrase = 'alpha'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AutoTag WHERE Phrase = 'b\xC3\xA9ta'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AutoTag"), 3);
    // As read, the piece "03" is an empty keyword; the empty piece between two bars is none.
    data.m_autoTagKeywords.clear();
    // This call takes no arguments and works on the settings and the data object given to
    // ParseFile, so ParseFile must have run and data must still exist. The list was emptied first
    // so that it shows this reading alone, before empty keywords are dropped.
    ASSERT_TRUE(parser.ParseAutoTags());
    keywords.clear();
    for (const auto& k : data.m_autoTagKeywords)
        keywords.push_back(k.str());
    EXPECT_EQ(keywords, (std::vector<std::string>{"alpha", "beta", "", "b\xC3\xA9ta"}));
}

TEST_P(OldCaseIni, DefaultsWithoutKeysAndWithoutAUser)
{
    const std::string ini = project->CaseIni({"[Video]", "DirPath=/videos/old*;/videos/flat", "[AutoTag]",
                                              "Keywords=01solo"});
    CCaseIniData data;
    CQVTCaseIniQVFileParser parser(&database, nullptr, nullptr);
    ASSERT_EQ(parser.ParseFile(ini, &data, nullptr), 0);
    // Without a "Color" key the same default goes to the case row and to the data object.
    EXPECT_EQ(CaseColor(), 6736896);
    EXPECT_EQ(data.m_nAutoTagColor, 6736896);
    ASSERT_EQ(data.m_videoLocations.size(), 2u);
    // The trailing "*" of "/videos/old*" turns into the flag for searching subfolders.
    EXPECT_TRUE(data.m_videoLocations[0].m_bSearchSubDirs);
    // With no user the phrase is stored without an owner; the query accepts both 0 and NULL as
    // that state. One error line is logged as well.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AutoTag WHERE Phrase = 'solo' AND (UserId = 0 OR UserId IS NULL)"), 1);
    EXPECT_EQ(kestrintest::CountLines(*m_home->sink, "No autotags will be imported as no user is defined for them.",
                                      CXLOG_ERROR),
              1);

    CQVTCaseIniQVFileParser refused(&database, nullptr, nullptr);
    // An empty path and a null data object are both refused with 1, a different result from the 4
    // of a missing file.
    EXPECT_EQ(refused.ParseFile("", &data, nullptr), 1);
    EXPECT_EQ(refused.ParseFile(ini, nullptr, nullptr), 1);
}

TEST_P(OldCaseIni, AVideoLocationWriteFailureGoesToTheResultList)
{
    // Removing the table makes the write of the locations fail while the file itself stays valid.
    DropTable("VideoLocations");
    const std::string ini = project->CaseIni({"[Video]", "SearchPath=F;N;/videos/a;"});
    CCaseIniData data;
    ProcInfoMgmt::IProcessInformationMgr results;
    CQVTCaseIniQVFileParser parser(&database, nullptr, nullptr, &results);
    // The failed write does not fail the parse: the result is still 0, and the single entry in the
    // result list is the only sign of it.
    ASSERT_EQ(parser.ParseFile(ini, &data, nullptr), 0);
    ASSERT_EQ(results.Size(), 1u);
    // Only the type is compared, with the space that Entries puts after it; the message text is
    // left open.
    EXPECT_EQ(Entries(results)[0].substr(0, 2), "1 ");
    // The steps after it ran.
    EXPECT_EQ(CaseColor(), 6736896);
}

class OldVideo : public legacytest::OldProjectCaseTest {};

TAVREL_ENGINE_SUITE(OldVideo);

TEST_P(OldVideo, TheSyncFileBecomesTheTranscriptsVideoXml)
{
    auto record = ImportTranscript(3, "Day 3", 3);
    const std::string vid = project->Vid(3, {25, 25, 25},
                                         {{"Tape <1>", "C:\\Video\\d\xE9j\xE0.mpg", 30, {1000, 1001, 1002}, 0},
                                          {"Tape 2", "second.mpg", 0, {5}, 0},
                                          // Line 150 of the last entry has no position.
                                          {"Tape 3", "third.mpg", 200, {7}, 0}});
    ProcInfoMgmt::IProcessInformationMgr results;
    CVidFileImporter importer(&database, &results);
    ASSERT_TRUE(importer.ImportVidFile(vid, *record));
    EXPECT_EQ(results.Size(), 0u);
    const std::string xmlPath = CVidFileImporter::VideoXmlPath(*record);
    EXPECT_EQ(xmlPath, database.GetCaseFolder() + "/Video/" + record->m_strFileName + ".xml");
    const std::string xml = TestFolder::Read(xmlPath);
    // Entries are numbered from 0 with three digits, so three entries end at "vs002".
    EXPECT_NE(xml.find("ID=\"vs000\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("ID=\"vs002\""), std::string::npos);
    // The bytes E9 and E0 of the old file come out as numeric character references, so the XML
    // does not depend on the encoding it is read in.
    EXPECT_NE(xml.find("Source=\"C:\\Video\\d&#xE9;j&#xE0;.mpg\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<MediaLabel>Tape &lt;1&gt;</MediaLabel>"), std::string::npos);
    // Looked for as offset ids: a bare number could also stand in the header's names and ids.
    for (const char* position : {"105", "106", "107"})
        EXPECT_NE(xml.find("\"Off-Line" + std::string(position) + "-0\""), std::string::npos) << position;
    EXPECT_EQ(xml.find("\"Off-Line350-"), std::string::npos) << "page 2 line 150 is skipped";
    // No ".part" file may remain beside the finished XML.
    EXPECT_FALSE(std::filesystem::exists(xmlPath + ".part"));
    // The record is fetched again from the case, so this checks the stored flag and not the object
    // in memory.
    EXPECT_TRUE(Record(record->m_nCaseTranscriptId)->HasVideo());
}

TEST_P(OldVideo, MissingDamagedAndRefusedFiles)
{
    auto record = ImportTranscript(4, "Day 4", 1);
    ProcInfoMgmt::IProcessInformationMgr results;
    CVidFileImporter importer(&database, &results);
    // No file: a log line only.
    EXPECT_FALSE(importer.ImportVidFile(project->Path("4.vid"), *record));
    EXPECT_EQ(results.Size(), 0u);
    EXPECT_EQ(kestrintest::CountLines(*m_home->sink, "No video sync file will be imported.", CXLOG_INFO), 1);

    const std::string refused = "1 The video sync file for the transcript named 'Day 4' could not be opened.";
    // The last argument sets the version in the file, and version 2 is refused.
    const std::string version2 = project->Vid(4, {25}, {}, 2);
    EXPECT_FALSE(importer.ImportVidFile(version2, *record));
    std::string truncated = oldproject::CVidBytes::Make({25}, {{"T", "s", 0, {1, 2}, 0}});
    // Cutting six bytes off the end leaves the last entry incomplete.
    truncated.resize(truncated.size() - 6);
    EXPECT_FALSE(importer.ImportVidFile(project->Write("4.vid", truncated), *record));
    // A count far beyond the file.
    std::string huge = oldproject::CVidBytes::Make({25}, {});
    // With no entries the file ends in their count. The bytes FF FF FF 7F, low byte first, make it
    // 2147483647, so the importer must compare the count with the data left.
    huge.replace(huge.size() - 4, 4, std::string("\xFF\xFF\xFF\x7F", 4));
    EXPECT_FALSE(importer.ImportVidFile(project->Write("4.vid", huge), *record));
    // All three kinds of bad file give the same message, one entry per call, and the missing file
    // above added none.
    EXPECT_EQ(Entries(results), (std::vector<std::string>{refused, refused, refused}));
    // A refused file must leave neither an XML file nor the video flag in the case.
    EXPECT_FALSE(std::filesystem::exists(CVidFileImporter::VideoXmlPath(*record)));
    EXPECT_FALSE(Record(record->m_nCaseTranscriptId)->HasVideo());

    // A record the case has no row for.
    QVFileTranscriptData gone = *record;
    // The sync file is valid this time; only the transcript id does not exist in the case.
    gone.m_nCaseTranscriptId = 999999;
    // Emptied so that the comparison below sees the entry of the next call alone.
    results.RemoveEntries();
    EXPECT_FALSE(importer.ImportVidFile(project->Vid(4, {25}, {}), gone));
    EXPECT_EQ(Entries(results), std::vector<std::string>{"1 Internal error."});
}

} // namespace
