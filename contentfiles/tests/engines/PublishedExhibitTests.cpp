// Published exhibits through the case-data utility on every engine: a bundle exhibit built
// from its files with its row, date, OCR, marked entry and event; an existing PEX taken in with
// its OCR moved out; the HasOCR rules; the old PEX kept aside while a new one is built, and
// what a killed rebuild leaves.
#include "contentfiles/tests/support/ExhibitCase.h"

#include "contentfiles/CContentFileCreator.h"
#include "exhibits/pex/CReaderPEX.h"
#include "kestrindb/entries/EntryTblQuerySets.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/win/tests/support/FolderAcl.h"
#include "platform/win/tests/support/KilledAtStep.h"
#include "transcripts/file/CTranscriptPoint.h"

#include <functional>
#include <set>

namespace fs = std::filesystem;
using contentfilestest::CItemEvents;

namespace {

const char* const kGuid = "5d0c2c53-7b8e-4f0a-9d55-3f6a1c2b9e01";
const unsigned char kTxGuid[16] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88,
                                   0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xF0, 0x01};

class PublishedExhibits : public contentfilestest::ExhibitCaseTest {
protected:
    CPexAuxData Metadata(const std::string& guid, const char* description = "The letter")
    {
        CPexAuxData data;
        data.m_strGUID = guid.c_str();
        data.m_strName = "Exhibit 7";
        data.m_strDescription = description;
        data.m_strBatesStart = "B001";
        data.m_strBatesEnd = "B004";
        data.m_strType = "Letter";
        data.m_strAuthor = "Author";
        data.m_strRecipient = "Recipient";
        data.m_strCC = "CC";
        data.m_strBCC = "BCC";
        data.m_strCustodian = "Custodian";
        data.m_bIsImage = true;
        data.m_bHasDateTime = true;
        data.m_dtDateTime = COleDateTime(2002, 3, 15, 0, 0, 0);
        return data;
    }
    bool AddBundle(const std::vector<std::string>& files, CPexAuxData& data, uint32_t& id, bool ocr = false,
                   const std::string& ocrPath = "", const char* transcript = nullptr, int page = 0, int line = 0)
    {
        return utility->AddBundleExhibit(files, &data, id, ocr, ocrPath.c_str(), nullptr, transcript, page, line);
    }
    // The import run in a forked child on a case connection of its own, which dies at the step
    // as a killed program would; true when it died there.
    bool KilledImport(const std::string& step, const std::function<void(CKestrinDataUtility&)>& work)
    {
        return killtest::KilledAtStep(step, [&] {
            CKestrinDB own;
            if (!OpenCase(own))
                _exit(2);
            CKestrinDataUtility killed(&own);
            killed.SetInterfaces(nullptr, nullptr);
            killed.SetPublishedExhibitImport(&import);
            work(killed);
        });
    }
    // The case's transcript of kTxGuid, of 13 pages.
    std::string AddTranscript()
    {
        const std::string ptx = MakePtx(Temp() + "/in/day1.ptx", "Day One", kTxGuid, 13);
        std::string guid;
        uint32_t id = 0;
        EXPECT_TRUE(utility->AddTranscript(ptx.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, &guid, &id));
        EXPECT_NE(id, 0u) << Errors();
        return guid;
    }
};

TEST_P(PublishedExhibits, ABundleExhibitGetsItsPexRowMarkedEntryAndEvent)
{
    const std::string transcript = AddTranscript();
    CItemEvents events;
    utility->FlushEvents();
    events.seen.clear();

    CPexAuxData data = Metadata("");
    uint32_t id = 0;
    std::string upper = transcript;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_TRUE(AddBundle({Page("a.jpg"), Page("b.jpg")}, data, id, false, "", upper.c_str(), 12, 5));
    EXPECT_EQ(Errors(), "");
    // The new GUID is stored into the exhibit before anything is written.
    const std::string guid = data.m_strGUID.str();
    ASSERT_EQ(guid.size(), 36u);
    CPubExhibitSuper row;
    uint32_t stored = 0;
    ASSERT_TRUE(Row(guid, row, stored));
    EXPECT_EQ(stored, id);
    EXPECT_EQ(row.m_nDate, 2002 << 16 | 3 << 8 | 15);
    EXPECT_EQ(row.m_bDateValid, 1);
    EXPECT_EQ(row.m_nNumImages, 2);
    EXPECT_EQ(row.m_bIsImage, 1);
    EXPECT_EQ(row.m_bHasOCR, 0);
    EXPECT_EQ(row.m_strName.str() + row.m_strBeginBates.str() + row.m_strEndBates.str() + row.m_strType.str() +
                  row.m_strAuthor.str() + row.m_strRecipient.str() + row.m_strCC.str() + row.m_strBCC.str() +
                  row.m_strCustodian.str(),
              "Exhibit 7B001B004LetterAuthorRecipientCCBCCCustodian");
    EXPECT_TRUE(fs::exists(Exhibit(guid)));
    // Marked where the bundle says, in the transcript of the lower-cased GUID.
    EXPECT_EQ(Value("SELECT Title FROM Structure WHERE Type = 4 AND DocumentId = " + std::to_string(id)),
              "Exhibit 7 Marked");
    EXPECT_EQ(Count("SELECT TopPos FROM Structure WHERE Type = 4"),
              static_cast<long>(CTranscriptPoint(12, 5, 0).GetPacked()));
    EXPECT_EQ(Count("SELECT BottomPos FROM Structure WHERE Type = 4"),
              static_cast<long>(CTranscriptPoint(12, 5, 255).GetPacked()));

    // Again, named otherwise, undated and marked again: the row is updated in place, no second
    // entry is made, the event is still queued and the old PEX is replaced.
    CPexAuxData again = Metadata(guid);
    again.m_strName = "Exhibit 7A";
    again.m_bHasDateTime = false;
    uint32_t second = 0;
    ASSERT_TRUE(AddBundle({Page("c.jpg")}, again, second, false, "", transcript.c_str(), 3, 1));
    EXPECT_EQ(second, id);
    EXPECT_EQ(Documents(), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Structure WHERE Type = 4"), 1);
    ASSERT_TRUE(Row(guid, row, stored));
    EXPECT_EQ(row.m_nNumImages, 1);
    EXPECT_EQ(row.m_bDateValid, 0);
    EXPECT_EQ(row.m_nDate, 0);

    utility->FlushEvents();
    ASSERT_EQ(events.seen.size(), 2u);
    for (const auto& e : events.seen) {
        EXPECT_EQ(e.GetEventClass(), 3900);
        EXPECT_EQ(e.GetEventNumber(), 11);
        EXPECT_EQ(e.m_nContentType, 12);
        EXPECT_EQ(e.m_nContentId, static_cast<int32_t>(id));
        EXPECT_EQ(e.m_strGuid.str(), guid);
        EXPECT_EQ(e.m_strLast.str(), "Letter");
        EXPECT_TRUE(e.m_bFlag3);  // image
        EXPECT_FALSE(e.m_bFlag4); // OCR
        EXPECT_FALSE(e.m_bFlag1); // not realtime
    }
    EXPECT_EQ(events.seen[0].m_strText.str(), "Exhibit 7");
    EXPECT_EQ(events.seen[0].m_dtDate.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(events.seen[0].m_dtDate.GetYear() * 10000 + events.seen[0].m_dtDate.GetMonth() * 100 +
                  events.seen[0].m_dtDate.GetDay(),
              20020315);
    EXPECT_EQ(events.seen[1].m_strText.str(), "Exhibit 7A");
    EXPECT_EQ(events.seen[1].m_dtDate.GetStatus(), COleDateTime::invalid);

    // A new exhibit with an empty transcript GUID: no entry, no message and no event.
    CPexAuxData quiet = Metadata("");
    ASSERT_TRUE(AddBundle({Page("d.jpg")}, quiet, id, false, "", "", 1, 1));
    EXPECT_NE(id, 0u);
    EXPECT_EQ(utility->GetQueuedEventCount(), 0u);
    // One in a transcript the case does not have: the document-link text; the exhibit is in
    // and its event queued.
    CPexAuxData lost = Metadata("");
    ASSERT_TRUE(AddBundle({Page("e.jpg")}, lost, id, false, "", "AAAA", 1, 1));
    EXPECT_EQ(Errors(), "Unable to create document link to transcript \"aaaa.\"|");
    EXPECT_EQ(utility->GetQueuedEventCount(), 1u);
}

TEST_P(PublishedExhibits, BundleExhibitHasOcrRules)
{
    const std::string goodOcr = Ocr(Temp() + "/ocr/good.xml");
    const std::string badOcr = Write("bad.xml", "not xml at all <");
    const struct {
        const char* name;
        int before; // -1 no row, else the existing row's HasOCR
        bool ocr;
        std::string ocrPath;
        int hasOcr;
        bool ocrFile;
    } cases[] = {
        {"no OCR asked", -1, false, goodOcr, 0, false},
        {"asked, no path", -1, true, "", 1, false},
        {"asked, missing path", -1, true, Temp() + "/none.xml", 1, false},
        {"asked, a folder", -1, true, Temp() + "/ocr", 1, false},
        {"asked, not OCR XML", -1, true, badOcr, 1, false},
        {"asked, OCR XML", -1, true, goodOcr, 1, true},
        {"existing with OCR, not asked", 1, false, "", 1, false},
        {"existing without OCR, not asked", 0, false, "", 0, false},
        {"existing without OCR, asked", 0, true, goodOcr, 1, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char guid[37];
        std::snprintf(guid, sizeof guid, "5d0c2c53-7b8e-4f0a-9d55-%012d", ++n);
        uint32_t id = 0;
        if (c.before >= 0) {
            CPexAuxData first = Metadata(guid);
            ASSERT_TRUE(AddBundle({Page("first.jpg")}, first, id));
            Sql("UPDATE Document SET HasOCR = " + Flag(c.before == 1) + " WHERE DocumentId = " + std::to_string(id));
        }
        CPexAuxData data = Metadata(guid);
        ASSERT_TRUE(AddBundle({Page("p.jpg")}, data, id, c.ocr, c.ocrPath));
        CPubExhibitSuper row;
        uint32_t stored = 0;
        ASSERT_TRUE(Row(guid, row, stored));
        EXPECT_EQ(row.m_bHasOCR, c.hasOcr);
        EXPECT_EQ(fs::exists(CaseOcr(guid)), c.ocrFile);
    }
    EXPECT_EQ(Errors(), "");
}

TEST_P(PublishedExhibits, APortableExhibitIsAddedOrUpdatedWithItsOcrMovedOut)
{
    CItemEvents events;
    const std::string pex = MakePex(Temp() + "/in/letter.pex", kGuid, true);
    uint32_t id = 0;
    ASSERT_TRUE(utility->AddPortableExhibit(pex.c_str(), id, nullptr));
    EXPECT_EQ(Errors(), "");
    CPubExhibitSuper row;
    uint32_t stored = 0;
    ASSERT_TRUE(Row(kGuid, row, stored));
    EXPECT_EQ(stored, id);
    EXPECT_EQ(row.m_strName.str(), "Letter A");
    EXPECT_EQ(row.m_nDate, 2002 << 16 | 3 << 8 | 15);
    EXPECT_EQ(row.m_bHasOCR, 1);
    EXPECT_EQ(row.m_nNumImages, 1);
    EXPECT_TRUE(fs::exists(Exhibit(kGuid)));
    EXPECT_TRUE(fs::exists(CaseOcr(kGuid)));
    EXPECT_EQ(utility->GetAddedExhibitGuids(), std::set<std::string>{kGuid});
    EXPECT_EQ(fs::status(Exhibit(kGuid)).permissions() & fs::perms::owner_write, fs::perms::owner_write);

    // The same GUID again updates that row, queues 13 and adds nothing to the added set.
    utility->ClearAddedExhibits();
    const std::string renamed = MakePex(Temp() + "/in/renamed.pex", kGuid, false, "Letter B");
    uint32_t again = 0;
    ASSERT_TRUE(utility->AddPortableExhibit(renamed.c_str(), again, nullptr));
    EXPECT_EQ(again, id);
    EXPECT_EQ(Documents(), 1);
    EXPECT_TRUE(utility->GetAddedExhibitGuids().empty());
    utility->FlushEvents();
    ASSERT_EQ(events.seen.size(), 2u);
    EXPECT_EQ(events.seen[0].GetEventNumber(), 11);
    EXPECT_EQ(events.seen[1].GetEventNumber(), 13);
    for (const auto& e : events.seen) {
        EXPECT_EQ(e.m_nContentType, 12);
        EXPECT_EQ(e.m_nContentId, static_cast<int32_t>(id));
        EXPECT_EQ(e.m_strGuid.str(), kGuid);
        EXPECT_EQ(e.m_strText.str(), "Letter A"); // an existing row keeps its metadata
        EXPECT_EQ(e.m_strLast.str(), "Letter");
        EXPECT_TRUE(e.m_bFlag3);
        EXPECT_TRUE(e.m_bFlag4);
        EXPECT_EQ(e.m_dtDate.GetStatus(), COleDateTime::valid);
    }

    // Refusals: no file, not a PEX, a GUID that is no GUID.
    EXPECT_FALSE(utility->AddPortableExhibit((Temp() + "/none.pex").c_str(), id, nullptr));
    EXPECT_FALSE(utility->AddPortableExhibit(Write("junk.pex", "junk").c_str(), id, nullptr));
    const std::string odd = MakePex(Temp() + "/in/odd.pex", "../../escape", false, "Odd");
    EXPECT_TRUE(utility->AddPortableExhibit(odd.c_str(), id, nullptr));
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(Errors(), "Unable to write document \"Odd\" data to database.|");
    EXPECT_EQ(Documents(), 1);
}

TEST_P(PublishedExhibits, PortableExhibitHasOcrRules)
{
    const struct {
        const char* name;
        int before; // -1 no row, else the existing row's HasOCR
        bool caseOcr; // an OCR file of the GUID already in the case
        bool pexOcr;
        int hasOcr;
    } cases[] = {
        {"new with OCR", -1, false, true, 1},
        {"new without OCR", -1, false, false, 0},
        {"existing with OCR, PEX with OCR", 1, true, true, 1},
        {"existing with OCR and file, PEX without", 1, true, false, 1},
        {"existing with OCR without file, PEX without", 1, false, false, 0},
        {"existing without OCR, PEX with OCR", 0, false, true, 1},
        {"existing without OCR, PEX without", 0, true, false, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char guid[37];
        std::snprintf(guid, sizeof guid, "6d0c2c53-7b8e-4f0a-9d55-%012d", ++n);
        uint32_t id = 0;
        if (c.before >= 0) {
            ASSERT_TRUE(utility->AddPortableExhibit(MakePex(Temp() + "/first.pex", guid, false).c_str(), id, nullptr));
            Sql("UPDATE Document SET HasOCR = " + Flag(c.before == 1) + " WHERE DocumentId = " + std::to_string(id));
        }
        fs::remove(CaseOcr(guid));
        if (c.caseOcr)
            Ocr(CaseOcr(guid));
        ASSERT_TRUE(utility->AddPortableExhibit(MakePex(Temp() + "/p.pex", guid, c.pexOcr).c_str(), id, nullptr));
        CPubExhibitSuper row;
        uint32_t stored = 0;
        ASSERT_TRUE(Row(guid, row, stored));
        EXPECT_EQ(row.m_bHasOCR, c.hasOcr);
    }
    EXPECT_EQ(Errors(), "");
}

TEST_P(PublishedExhibits, TheOldPexStaysWhenNoNewOneIsMade)
{
    CPexAuxData data = Metadata(kGuid);
    uint32_t id = 0;
    ASSERT_TRUE(AddBundle({Page("a.jpg")}, data, id));
    const auto before = fs::file_size(Exhibit(kGuid));

    // A build that makes no PEX (a ".vbx" file): the old one is back and the text is reported.
    CPexAuxData vbx = Metadata(kGuid);
    ASSERT_TRUE(AddBundle({Write("notes.vbx", "x")}, vbx, id));
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(Errors(), "Unable to write document \"The letter\" data to database.|");
    EXPECT_EQ(fs::file_size(Exhibit(kGuid)), before);

    // A build that fails with reasons passes the exception on, the old PEX back in place.
    CPexAuxData missing = Metadata(kGuid);
    try {
        AddBundle({Temp() + "/gone.jpg"}, missing, id);
        ADD_FAILURE() << "nothing thrown";
    } catch (const CCXException& e) {
        EXPECT_EQ(e.Kind(), 2);
        EXPECT_NE(e.Text().find("gone.jpg"), std::string::npos) << e.Text();
    }
    EXPECT_EQ(fs::file_size(Exhibit(kGuid)), before);
    EXPECT_EQ(Documents(), 1);

    // A GUID that is no GUID names no file; without the content-file layer nothing is built.
    CPexAuxData odd = Metadata("../x", "Odd");
    ASSERT_TRUE(AddBundle({Page("b.jpg")}, odd, id));
    utility->SetPublishedExhibitImport(nullptr);
    CPexAuxData none = Metadata(kGuid);
    ASSERT_TRUE(AddBundle({Page("c.jpg")}, none, id));
    EXPECT_FALSE(utility->AddBundleExhibit({}, nullptr, id, false, nullptr, nullptr, nullptr, 0, 0));
    EXPECT_EQ(Errors(), "Unable to write document \"The letter\" data to database.|"
                        "Unable to write document \"Odd\" data to database.|"
                        "Unable to write document \"" + Temp() + "/c.jpg\" data to database.|");
    EXPECT_EQ(Documents(), 1);
}

TEST_P(PublishedExhibits, AKilledRebuildLeavesOneWholeExhibit)
{
    CPexAuxData data = Metadata(kGuid);
    uint32_t id = 0;
    ASSERT_TRUE(AddBundle({Page("a.jpg")}, data, id));
    auto one = fs::file_size(Exhibit(kGuid));
    const std::string two = Page("b.jpg", FIF_JPEG, 2), three = Page("c.jpg", FIF_JPEG, 3);
    for (const char* step : {"contentfiles.exhibit.journaled", "contentfiles.exhibit.aside",
                             "contentfiles.exhibit.built", "contentfiles.exhibit.row"}) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(KilledImport(step, [&](CKestrinDataUtility& killed) {
            CPexAuxData rebuilt = Metadata(kGuid);
            uint32_t ignored = 0;
            killed.AddBundleExhibit({two, three}, &rebuilt, ignored, false, "", nullptr, nullptr, 0, 0);
        }));
        // Whatever the kill left, the exhibit is whole: the old one or the new one.
        CPublishedExhibitImport::FinishKilledReplacement(Exhibit(kGuid));
        EXPECT_FALSE(fs::exists(CPublishedExhibitImport::AsidePath(Exhibit(kGuid))));
        EXPECT_FALSE(fs::exists(CPublishedExhibitImport::JournalPath(Exhibit(kGuid))));
        CReaderPEX reader;
        CPexAuxData read;
        ASSERT_TRUE(reader.Open(Exhibit(kGuid).c_str()) && reader.ReadAuxData(&read, 0xFFFFFFFF));
        const bool rebuilt = std::string(step) == "contentfiles.exhibit.built" ||
                             std::string(step) == "contentfiles.exhibit.row";
        EXPECT_EQ(read.m_ppPages.size(), rebuilt ? 2u : 1u);
        if (!rebuilt) {
            EXPECT_EQ(fs::file_size(Exhibit(kGuid)), one);
        }
        // The retry makes it whole, with one row.
        CPexAuxData retry = Metadata(kGuid);
        ASSERT_TRUE(AddBundle({Page("a.jpg")}, retry, id));
        EXPECT_EQ(Documents(), 1);
        one = fs::file_size(Exhibit(kGuid));
        // The temporary folders the killed import made are the next creator's to remove.
        CContentFileCreator::RemoveAbandonedTempDirs();
    }
}

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

fs::perms Mode(const std::string& path)
{
    return fs::symlink_status(path).permissions();
}

TEST_P(PublishedExhibits, APortableExhibitOverOneInTheCaseReplacesItWhole)
{
    const std::string first = MakePex(Temp() + "/in/first.pex", kGuid, false, "Letter A");
    uint32_t id = 0;
    ASSERT_TRUE(utility->AddPortableExhibit(first.c_str(), id, nullptr));
    const std::string old = Bytes(Exhibit(kGuid));
    // A published file is often read-only: the case's copy is the content file mode all the same.
    const std::string second = MakePex(Temp() + "/in/second.pex", kGuid, false, "Letter B");
    fs::permissions(second, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string fresh = Bytes(second);
    ASSERT_NE(fresh, old);

    // Killed with the new file whole under its working name: the case's file is the old one.
    ASSERT_TRUE(KilledImport("staged-file-rename", [&](CKestrinDataUtility& killed) {
        uint32_t ignored = 0;
        killed.AddPortableExhibit(second.c_str(), ignored, nullptr);
    }));
    EXPECT_EQ(Bytes(Exhibit(kGuid)), old);
    EXPECT_EQ(Documents(), 1);

    // The retry takes the working file over and puts the new one in place.
    ASSERT_TRUE(utility->AddPortableExhibit(second.c_str(), id, nullptr));
    EXPECT_EQ(Errors(), "");
    EXPECT_EQ(Bytes(Exhibit(kGuid)), fresh);
    EXPECT_EQ(Mode(Exhibit(kGuid)), fs::perms(acltest::NewContentFileMode()));
    EXPECT_EQ(Documents(), 1);
    EXPECT_EQ(Mode(second), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

TEST_P(PublishedExhibits, ALinkAtAnExhibitsNameIsRefusedAndNothingOutsideTheCaseChanges)
{
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::create_directories(Temp() + "/outside");
    const std::string outside = Write("outside/kept.pex", "not the case's"),
                      outsideOcr = Write("outside/kept.xml", "not the case's either");
    for (const std::string& file : {outside, outsideOcr})
        fs::permissions(file, readOnly);
    fs::create_directories(database.GetExhibitsFolder());
    fs::create_directories(database.GetOCRFolder());
    fs::create_symlink(outside, Exhibit(kGuid));
    fs::create_symlink(outsideOcr, CaseOcr(kGuid));

    const std::string pex = MakePex(Temp() + "/in/letter.pex", kGuid, true);
    uint32_t id = 0;
    ASSERT_TRUE(utility->AddPortableExhibit(pex.c_str(), id, nullptr));
    EXPECT_EQ(id, 0u);
    const std::string refused = "Unable to write document \"Letter A\" data to database. A symbolic link stood in "
                                "place of the case's file " + Exhibit(kGuid) +
                                " and was removed; nothing was written through it.|";
    EXPECT_EQ(Errors(), refused);
    EXPECT_EQ(Documents(), 0);
    for (const std::string& link : {Exhibit(kGuid), CaseOcr(kGuid)})
        EXPECT_FALSE(fs::exists(fs::symlink_status(link))) << link;
    EXPECT_EQ(Bytes(outside), "not the case's");
    EXPECT_EQ(Bytes(outsideOcr), "not the case's either");
    for (const std::string& file : {outside, outsideOcr})
        EXPECT_EQ(Mode(file), readOnly) << file;

    // With the links gone the exhibit comes in, its files the content file mode.
    ASSERT_TRUE(utility->AddPortableExhibit(pex.c_str(), id, nullptr));
    EXPECT_NE(id, 0u);
    for (const std::string& file : {Exhibit(kGuid), CaseOcr(kGuid)})
        EXPECT_EQ(Mode(file), fs::perms(acltest::NewContentFileMode())) << file;

    // A bundle exhibit built over a link at its name: its build refuses, naming the file.
    const char* const other = "6e1d3d64-8c9f-4a1b-8e66-4a7b2d3caf12";
    fs::create_symlink(outside, Exhibit(other));
    CPexAuxData bundle = Metadata(other);
    try {
        AddBundle({Page("a.jpg")}, bundle, id);
        ADD_FAILURE() << "nothing thrown";
    } catch (const CCXException& e) {
        EXPECT_NE(e.Text().find(Exhibit(other)), std::string::npos) << e.Text();
    }
    EXPECT_EQ(Errors(), refused);
    EXPECT_EQ(Bytes(outside), "not the case's");
}

TEST_P(PublishedExhibits, WhatAKilledRebuildLeftIsFinishedOrTakenBackWhenTheCaseIsOpened)
{
    CPexAuxData data = Metadata(kGuid);
    uint32_t id = 0;
    ASSERT_TRUE(AddBundle({Page("a.jpg")}, data, id));
    const std::string two = Page("b.jpg", FIF_JPEG, 2), three = Page("c.jpg", FIF_JPEG, 3);
    struct Case {
        const char* step;
        const char* guid; // empty: a bundle exhibit without a GUID gets a new one
        size_t pages;     // of the case's exhibit after the open
    };
    const Case cases[] = {
        {"contentfiles.exhibit.aside", kGuid, 1},
        {"staged-file-rename", kGuid, 1}, // killed while its new PEX is written, before it is renamed
        {"contentfiles.exhibit.built", kGuid, 2},
        {"staged-file-rename", "", 2},
        {"contentfiles.exhibit.built", "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.step) + " " + c.guid);
        ASSERT_TRUE(KilledImport(c.step, [&](CKestrinDataUtility& killed) {
            CPexAuxData rebuilt = Metadata(c.guid);
            uint32_t ignored = 0;
            killed.AddBundleExhibit({two, three}, &rebuilt, ignored, false, "", nullptr, nullptr, 0, 0);
        }));
        CKestrinDB reopened;
        ASSERT_TRUE(OpenCase(reopened));
        // The case's one exhibit is whole, with nothing else of the killed write beside it.
        std::set<std::string> left;
        for (const auto& e : fs::directory_iterator(database.GetExhibitsFolder()))
            left.insert(e.path().filename().string());
        EXPECT_EQ(left, std::set<std::string>{std::string(kGuid) + ".pex"});
        CReaderPEX reader;
        CPexAuxData read;
        ASSERT_TRUE(reader.Open(Exhibit(kGuid).c_str()) && reader.ReadAuxData(&read, 0xFFFFFFFF));
        EXPECT_EQ(read.m_ppPages.size(), c.pages);
        EXPECT_EQ(Documents(), 1);
        for (const auto& e : fs::directory_iterator(XFileSys::GetTempPath()))
            EXPECT_NE(e.path().filename().string().rfind("cxtmp", 0), 0u) << e.path();
        // The import's own temporary folders are the next creator's to remove.
        CContentFileCreator::RemoveAbandonedTempDirs();
    }
}

TEST_P(PublishedExhibits, APortableExhibitKilledBeforeItsRowIsAddedOnceByItsRetry)
{
    const std::string pex = MakePex(Temp() + "/in/letter.pex", kGuid, true);
    ASSERT_TRUE(KilledImport("contentfiles.portable.stored", [&](CKestrinDataUtility& killed) {
        uint32_t ignored = 0;
        killed.AddPortableExhibit(pex.c_str(), ignored, nullptr);
    }));
    EXPECT_EQ(Documents(), 0);
    EXPECT_TRUE(fs::exists(Exhibit(kGuid))); // stored, no row yet
    uint32_t id = 0;
    ASSERT_TRUE(utility->AddPortableExhibit(pex.c_str(), id, nullptr));
    EXPECT_EQ(Documents(), 1);
    EXPECT_EQ(utility->GetAddedExhibitGuids(), std::set<std::string>{kGuid});
    CReaderPEX reader;
    CPexAuxData read;
    EXPECT_TRUE(reader.Open(Exhibit(kGuid).c_str()) && reader.ReadAuxData(&read, 0xFFFFFFFF));
    EXPECT_TRUE(fs::exists(CaseOcr(kGuid)));
}

TAVREL_ENGINE_SUITE(PublishedExhibits);

} // namespace
