// Reading the auxiliary data of transcript files of every version, and the files that end it
// early or are damaged.
#include "fileutil/text/GuidText.h"
#include "platform/win/WinGlobalMem.h"
#include "platform/win/tests/support/TestFolder.h"
#include "transcripts/auxdata/CBasePS.h"
#include "transcripts/auxdata/CTXAuxData.h"
#include "transcripts/file/CTXFile.h"
#include "transcripts/auxdata/CThemeManager.h"
#include "transcripts/auxdata/ThemeObjs.h"
#include "transcripts/auxdata/TxPrintSetupRecords.h"
#include "transcripts/tests/support/ThemeTestHome.h"
#include "transcripts/tests/support/TxAuxBuilder.h"
#include "transcripts/tests/support/TxBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {
// Obtains the single-theme manager for one scope and destroys it afterwards, so no theme state
// passes from one test to the next. The tests declare it after ThemeHome, which means it goes
// first, while the home still exists.
struct ManagerScope {
    ManagerScope() : manager(GetThemeManager(false)) {}
    ~ManagerScope() { DestroyThemeManager(false); }
    CThemeManager* manager;
};

// Runs one record writer on a file and returns the bytes it produced. The writers report success
// with a result above zero, and the inner block ends the XFile's life before the path is opened
// again for reading.
std::string Written(const std::string& path, const std::function<int(XFile&)>& write)
{
    {
        XFile f;
        EXPECT_TRUE(f.Open(path.c_str(), XFile::modeCreate | XFile::modeWrite));
        EXPECT_GT(write(f), 0);
        EXPECT_TRUE(f.Close());
    }
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The group 15, 18 and 22 records a theme writes, with a left margin of its own in each.
struct Records {
    std::string group15, group18, group22;
};

// Builds the print setup bytes that Full puts into groups 15, 18 and 22. They come from the
// program's own writers, so the test data follows the layout those writers produce.
Records MakeRecords(const std::string& path)
{
    CHdrFtr h(nullptr, nullptr, nullptr);
    CTxPS full(&h, nullptr, nullptr, nullptr, false), condensed(&h, nullptr, nullptr, nullptr, true);
    CWordIndexPS index(&h, nullptr, nullptr, nullptr);
    // This margin is what the theme test later looks for to tell whether the transcript's setup
    // reached the theme, so it has to differ from the default.
    full.SetInt("LeftMargin", 701);
    Records r;
    // Group 15 holds six records in this order: full size, condensed, two of the word index and
    // two base records. All go through the same path, which works whatever order the operands are
    // evaluated in, because each call has closed its file and returned its bytes before another
    // starts.
    r.group15 = Written(path, [&](XFile& f) { return txps::WriteTranscriptRecord(full, f); })
                + Written(path, [&](XFile& f) { return txps::WriteTranscriptRecord(condensed, f); })
                + Written(path, [&](XFile& f) { return txps::WriteIndexRecord(index, f); })
                + Written(path, [&](XFile& f) { return txps::WriteIndexRecord(index, f); })
                + Written(path, [&](XFile& f) { return txps::WriteBaseRecord(full, f); })
                + Written(path, [&](XFile& f) { return txps::WriteBaseRecord(full, f); });
    r.group18 = Written(path, [&](XFile& f) { return txps::WriteTranscriptExtension(full, f); })
                + Written(path, [&](XFile& f) { return txps::WriteTranscriptExtension(condensed, f); });
    r.group22 = Written(path, [&](XFile& f) { return txps::WriteBaseRecord(full, f); });
    return r;
}

// Describes a transcript with recognisable values in its groups, the same for every version, so a
// check can tell which fields a version fills. Several texts are longer than the reader keeps, to
// show the cuts. Other tests start from version 22 and alter parts of it, and so depend on these
// values.
txtest::AuxData Full(int version, const Records& records)
{
    txtest::AuxData a;
    a.version = version;
    a.version19 = version;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            a.rows[row][col] = "r" + std::to_string(row) + std::to_string(col);
    a.rows[1][1] = std::string(140, 'h'); // kept to 127
    // The opposite of what the reading test presets, so a read that skipped the switch would be
    // noticed.
    a.headersOn = 0;
    // Each inner list is one top-level item followed by its sub-items, so three entries come out
    // with levels 0, 1 and 0. Page 0x10009 has a bit above the low 16, which is dropped: it reads
    // as 9.
    a.structure = {{{3, 1, "Witness A", 1}, {4, 2, "Direct", 2}}, {{0x10009, 5, std::string(300, 'n'), 3}}};
    a.options = 0x0001 | 0x0002 | 0x0004 | 0x0100;
    a.title = std::string(300, 't');
    a.splash = "splash";
    a.date = 7 | 3 << 8 | 2024 << 16;
    a.bodyCrc = 0xCAFEF00D;
    a.volume = "Vol II";
    a.docNote = "note";
    a.value5 = 9;
    a.status = 4;
    a.witness = "Wit";
    a.interviewer = "Int";
    a.deposer = "Dep";
    a.reporter = "Rep";
    a.company = "Co";
    a.value5b = 3;
    for (int i = 0; i < 16; ++i)
        a.guid[i] = static_cast<unsigned char>(i + 1);
    txtest::AuxSignature s;
    s.signerId = "ID1";
    s.signerNum = "N1";
    s.signedBy = "By";
    s.notaryLoc = "Loc";
    s.signedFor = "For";
    s.data = "sigdata";
    s.eight = "ABCDEFGH";
    s.a = 11;
    s.b = 12;
    s.extra = 13;
    // The second signature is empty, to show that it still counts and comes back as an empty
    // record.
    a.signatures = {s, txtest::AuxSignature{}};
    a.signatureValue = 5;
    a.entries = {{1, 2, "entry"}};
    a.block7 = "blk";
    a.plaintiff = "Pl";
    a.defendant = "Df";
    a.caseNumber = std::string(40, 'c'); // kept to 32
    a.caseName = "Case";
    a.firstName = "First";
    a.lastName = "Last";
    a.expertType = "ET";
    a.expertSubtype = "ES";
    a.coverRtf = "{\\rtf cover}";
    a.coverFile = "cover.rtf";
    a.errataRtf = "{\\rtf errata}";
    a.errataFile = "errata.rtf";
    a.company2 = "Co2";
    a.email = "e@x";
    a.fax = "fax";
    a.phone = "ph";
    a.homePage = "home";
    a.schedulingPage = "sched";
    a.jobNumber = "Job7";
    a.objects = {{1, 0, "{\\pict one}"}, {2, 0, "{\\object two}"}};
    a.pictureKind = 1;
    // The damage test finds the picture header by the byte pattern of 21, 22, 23 and the size 6,
    // so a change to any of these four values must be repeated there.
    a.pictureB = 21;
    a.pictureA = 22;
    a.pictureType = 23;
    a.pictureSize = 6;
    a.picture = "PICTUR";
    a.group11 = std::string(300, 'g');
    txtest::AuxImage im;
    im.kind = 0;
    im.height = 31;
    im.width = 32;
    im.byteSize = 5;
    im.value = 33;
    im.a = 34;
    im.b = 35;
    im.image = "IMAGE";
    im.source = "TIFFSRC";
    a.images = {im};
    // This count differs from the two pages FileWith writes, so the checks show which of them the
    // reader reports.
    a.pageCount = 77;
    a.emailFile = "mail.txt";
    for (int i = 0; i < 16; ++i) {
        a.themeGuid[i] = static_cast<unsigned char>(0xA0 + i);
        a.themeGuid2[i] = static_cast<unsigned char>(0x50 + i);
    }
    a.themeName = std::string(200, 'T');
    a.themePrintSetups = records.group15;
    a.value16 = 1616;
    a.printSetupExtensions = records.group18;
    a.earlierCrc = 0x12345678;
    // An empty first text shows that "second" still lands in the second field.
    a.group21a = "";
    a.group21b = "second";
    a.certificateRtf = "";
    a.certificateFile = "cert.rtf";
    a.certificatePrintSetup = records.group22;
    return a;
}

// Wraps the auxiliary bytes in a plain transcript of two pages, printed as 5 and 9. That is where
// the page count of 2, first page 5 and last page 9 in the checks come from. An empty string gives
// a transcript without auxiliary data. The path is the same for each call on a folder, so a new
// file takes the place of the last.
std::string FileWith(const TestFolder& dir, const std::string& aux)
{
    txtest::Transcript t;
    txtest::Page p1, p2;
    p1.printedNumber = 5;
    p1.lines = {{1, "one", ""}};
    p2.printedNumber = 9;
    p2.lines = {{1, "two", ""}};
    t.pages = {p1, p2};
    t.aux = aux;
    const std::string path = dir / "t.ptx";
    txtest::WriteFile(path, txtest::BuildPlain(t));
    return path;
}

std::string Raw(const unsigned char* bytes)
{
    GUID g{};
    std::memcpy(&g, bytes, sizeof g);
    return GuidText(g);
}
} // namespace

TEST(TxAuxRead, EveryVersionReadsItsGroupsWithTheirCuts)
{
    txtest::ThemeHome home;
    ManagerScope scope;
    const Records records = MakeRecords(home.folder / "rec.bin");
    // One set of values goes through all 22 versions. A group introduced in version n must show
    // its values from n on; several checks also pin down the default seen below n, which catches a
    // reader that takes a group too early.
    for (int v = 1; v <= 22; ++v) {
        SCOPED_TRACE("version " + std::to_string(v));
        const txtest::AuxData a = Full(v, records);
        CTXFile file;
        ASSERT_TRUE(file.Open(FileWith(home.folder, txtest::BuildAuxData(a)).c_str(), nullptr));
        CTXAuxData aux;
        bool hdrFtrOn = true;
        int32_t version = 0;
        ASSERT_TRUE(file.ReadAuxData(aux, &hdrFtrOn, false, false, false, &version));
        EXPECT_EQ(version, v);
        EXPECT_EQ(aux.m_nPtxVersion, v);
        EXPECT_FALSE(hdrFtrOn);
        EXPECT_EQ(aux.m_hdrFtr.m_pszLeft[2], "r20");
        EXPECT_EQ(aux.m_hdrFtr.m_pszCenter[1], std::string(127, 'h'));
        EXPECT_EQ(aux.m_hdrFtr.m_pszRight[3], "r32");
        // Taken from the pages themselves, not from the stored count of 77.
        EXPECT_EQ(aux.m_nPageCount, 2);
        EXPECT_EQ(aux.m_nFirstPage, 5);
        EXPECT_EQ(aux.m_nLastPage, 9);
        // Every version asks the single-theme manager, which hands out its "[No Theme]" theme
        // filled from the transcript; before version 15 with an empty stored name and GUID.
        EXPECT_EQ(aux.GetTheme(), scope.manager->GetNoTheme());
        EXPECT_EQ(scope.manager->GetCurrentThemeName(), "[No Theme]");
        if (v < 15) {
            EXPECT_TRUE(aux.m_strStoredThemeName.empty());
            EXPECT_TRUE(aux.m_strStoredThemeGuid.empty());
        }
        // The theme's company name comes from the transcript, so it appears from version 5, the
        // first whose company is read.
        EXPECT_EQ(scope.manager->GetNoTheme()->GetCompanyInfo().GetCompanyName(), v >= 5 ? "Co" : "");
        if (v >= 2) {
            ASSERT_EQ(aux.m_structItems.GetCount(), 3);
            const SStructureItem& sub = *aux.m_structItems.m_ppItems[1];
            EXPECT_EQ(sub.m_pszItemName, "Direct");
            EXPECT_EQ(sub.m_nLevel, 1);
            EXPECT_EQ(sub.m_nKind, 2);
            EXPECT_EQ(sub.m_nLine, 2);
            const SStructureItem& last = *aux.m_structItems.m_ppItems[2];
            EXPECT_EQ(last.m_nPage, 9); // the low 16 bits
            EXPECT_EQ(last.m_pszItemName, std::string(255, 'n'));
            EXPECT_EQ(last.m_nLevel, 0);
            EXPECT_EQ(last.m_nKind, 3);
        } else {
            EXPECT_EQ(aux.m_structItems.GetCount(), 0);
        }
        if (v >= 3) {
            EXPECT_EQ(aux.m_pszTxTitle, std::string(255, 't'));
            EXPECT_EQ(aux.m_pszSplashText, "splash");
            EXPECT_TRUE(aux.m_bSplashTextPresent);
            EXPECT_EQ(aux.m_nDate, a.date);
            // Bit 0 alone: option 1 false, options 2 to 4 set.
            EXPECT_FALSE(aux.m_bOptions[0]);
            EXPECT_TRUE(aux.m_bOptions[1] && aux.m_bOptions[2] && aux.m_bOptions[3]);
            // From version 5 on, more of the stored option bits take effect: the same number
            // leaves m_bOptions[4] and m_bOptions[7] false in versions 3 and 4.
            EXPECT_EQ(aux.m_bOptions[4], v >= 5);
            EXPECT_FALSE(aux.m_bOptions[5]);
            EXPECT_EQ(aux.m_bOptions[7], v >= 5);
        }
        EXPECT_EQ(aux.m_nBodyCrc, v >= 4 ? 0xCAFEF00Du : 0u);
        if (v >= 5) {
            EXPECT_EQ(aux.m_pszVolume, "Vol II");
            EXPECT_EQ(aux.m_pszDocLevelNote, "note");
            EXPECT_EQ(aux.m_nValueA, 9);
            EXPECT_EQ(aux.m_nStatus, 4);
            EXPECT_EQ(aux.m_pszDeposer, "Dep");
            EXPECT_EQ(aux.m_pszCompany, "Co");
            EXPECT_EQ(aux.m_nValueB, 3);
        }
        if (v >= 7) {
            EXPECT_EQ(aux.m_guid[15], 16);
            ASSERT_EQ(aux.GetSignatureCount(), 2);
            SSvxSignature& s = aux.GetSignature(0);
            EXPECT_EQ(s.m_pszSignedFor, "For");
            EXPECT_EQ(std::string(s.m_pSigData.begin(), s.m_pSigData.end()), "sigdata");
            EXPECT_EQ(std::string(s.m_eight.begin(), s.m_eight.end()), "ABCDEFGH");
            EXPECT_EQ(s.m_nB, 12);
            EXPECT_EQ(s.m_nC, v >= 17 ? 13 : 0);
            EXPECT_TRUE(aux.GetSignature(1).m_pszSignerID.empty());
            EXPECT_EQ(aux.m_nSignatureValue, 5);
            ASSERT_EQ(aux.m_entries.size(), 1u);
            EXPECT_EQ(aux.m_entries[0].m_text, "entry");
            EXPECT_EQ(aux.m_dataBlock.size(), 3u);
            EXPECT_EQ(aux.m_pszCaseNum, std::string(32, 'c'));
        }
        if (v >= 8) {
            EXPECT_EQ(aux.m_pszExpertSubtype, "ES");
            EXPECT_EQ(aux.m_pszCoverPageRTF.m_text, "{\\rtf cover}");
            EXPECT_EQ(aux.m_pszErrataSheetRTF.m_fileName, "errata.rtf");
            EXPECT_EQ(aux.m_pszCompanySchedulePage, "sched");
        }
        if (v >= 9) {
            EXPECT_EQ(aux.m_pszJobNum, "Job7");
            ASSERT_EQ(aux.GetObjectCount(), 2);
            EXPECT_EQ(aux.GetObject(1).m_data, "{\\object two}");
            EXPECT_EQ(aux.GetObject(1).m_nKind, 2);
        }
        if (v >= 10) {
            const auto* bytes = aux.GetStationeryBytes();
            ASSERT_NE(bytes, nullptr);
            EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "PICTUR");
            EXPECT_EQ(aux.GetStationeryPicture().m_nPictureType, 23);
        }
        EXPECT_EQ(aux.m_pszGroup11, v >= 11 ? std::string(255, 'g') : "");
        EXPECT_EQ(aux.GetSignatureImageCount(), v >= 12 ? 1 : 0);
        if (v >= 12) {
            SSigImage& im = aux.GetSigImageRecord(0);
            EXPECT_EQ(im.m_nWidth, 32);
            EXPECT_EQ(im.m_nB, 35);
            ASSERT_NE(im.m_image.Get(), nullptr);
            EXPECT_EQ(GlobalSize(im.m_image.Get()), 5u);
            // Versions 12 and 13 give the image without its TIFF source, which arrives with 14.
            EXPECT_EQ(std::string(im.m_pSource.begin(), im.m_pSource.end()), v >= 14 ? "TIFFSRC" : "");
        }
        if (v >= 15) {
            EXPECT_EQ(aux.m_pszEmailTextRTF.m_fileName, "mail.txt");
            EXPECT_EQ(aux.m_strStoredThemeName, std::string(128, 'T'));
            EXPECT_EQ(aux.m_strStoredThemeGuid, Raw(a.themeGuid));
            EXPECT_EQ(aux.m_strStoredThemeGuid2, Raw(a.themeGuid2));
        }
        EXPECT_EQ(aux.m_nValueC, v >= 16 ? 1616 : 0);
        EXPECT_EQ(aux.m_nEarlierBodyCrc, v >= 20 ? 0x12345678u : 0u);
        EXPECT_EQ(aux.m_pszShortText2, v >= 21 ? "second" : "");
        EXPECT_EQ(aux.m_pszWitnessCertificateRTF.m_fileName, v >= 22 ? "cert.rtf" : "");
        EXPECT_TRUE(aux.m_pszWitnessCertificateRTF.m_text.empty());
    }
}

TEST(TxAuxRead, TheOneThemeKeepsTheTranscriptsPrintSetupsWhenTheOptionIsOn)
{
    txtest::ThemeHome home;
    const Records records = MakeRecords(home.folder / "rec.bin");
    const std::string path = FileWith(home.folder, txtest::BuildAuxData(Full(22, records)));
    EXPECT_FALSE(CThemeManager::PrintSetupsIntoTheme()) << "off by default";
    for (const bool into : {false, true}) {
        SCOPED_TRACE(into ? "on" : "off");
        // Each pass gets a new manager, so both start from the theme's default margin.
        ManagerScope scope;
        // The option is static and outlives the manager, so it is set before the read and put back
        // at the end; left on, it would change how later tests read.
        CThemeManager::SetPrintSetupsIntoTheme(into);
        CBasePS* fullSize = scope.manager->GetNoTheme()->GetPrintSetup(PS_FULL_SIZE);
        ASSERT_NE(nullptr, fullSize);
        const int before = fullSize->GetInt("LeftMargin");
        ASSERT_NE(701, before);
        CTXFile file;
        ASSERT_TRUE(file.Open(path.c_str(), nullptr));
        CTXAuxData aux;
        ASSERT_TRUE(file.ReadAuxData(aux, nullptr, false, false, false, nullptr));
        EXPECT_EQ(aux.GetTheme(), scope.manager->GetNoTheme());
        // Off, the records went into a copy that was dropped; on, into the one theme.
        EXPECT_EQ(into ? 701 : before, aux.GetTheme()->GetPrintSetup(PS_FULL_SIZE)->GetInt("LeftMargin"));
    }
    CThemeManager::SetPrintSetupsIntoTheme(false);
}

TEST(TxAuxRead, FilesThatEndTheAuxiliaryDataEarly)
{
    txtest::ThemeHome home;
    ManagerScope scope;
    const Records records = MakeRecords(home.folder / "rec.bin");
    // Each case alters version 22 data and then looks at what the read kept. Where the data breaks
    // off, groups before the break stay and those after it keep their defaults. ReadAuxData still
    // answers true, because such an ending is accepted as the end of the data.
    struct Case {
        const char* name;
        std::function<void(txtest::AuxData&)> change;
        std::function<void(CTXAuxData&)> check;
    } cases[] = {
        {"version 12 with an empty image record", [](txtest::AuxData& a) { a.version = 12; a.images = {txtest::AuxImage{}}; },
         [](CTXAuxData& x) { EXPECT_EQ(x.GetSignatureImageCount(), 0); }},
        {"print setup records that end early",
         [](txtest::AuxData& a) { a.themePrintSetups.resize(a.themePrintSetups.size() / 2); },
         [](CTXAuxData& x) {
             EXPECT_EQ(x.m_strStoredThemeName, std::string(128, 'T'));
             // The theme name is stored ahead of the print setups and the value of group 16 behind
             // them, so the first survives and the second is not reached.
             EXPECT_EQ(x.m_nValueC, 0);
         }},
        {"group 9 entry of an unknown kind", [](txtest::AuxData& a) { a.objects[1].kind = 6; },
         [](CTXAuxData& x) {
             // Kind 6 is refused at the second object. The first one is kept, and the stationery
             // picture, which comes later in the data, is not read.
             EXPECT_EQ(x.GetObjectCount(), 1);
             EXPECT_TRUE(x.GetStationeryBytes() == nullptr);
         }},
        {"group 9 entry numbered past the count", [](txtest::AuxData& a) { a.objects[0].number = 2; },
         [](CTXAuxData& x) { EXPECT_EQ(x.GetObjectCount(), 0); }},
        {"picture kind outside the layout", [](txtest::AuxData& a) { a.pictureKind = 2; },
         [](CTXAuxData& x) {
             EXPECT_EQ(x.GetObjectCount(), 2);
             EXPECT_TRUE(x.m_pszGroup11.empty());
         }},
        {"version 12 image kind outside the layout", [](txtest::AuxData& a) { a.version = 12; a.images[0].kind = 1; },
         [](CTXAuxData& x) {
             EXPECT_EQ(x.GetSignatureImageCount(), 0);
             EXPECT_EQ(x.m_pszGroup11, std::string(255, 'g'));
         }},
        {"text entry longer than 65535",
         [](txtest::AuxData& a) { a.textEntries = {{"b", 1, "x"}, {"c", 2, std::string(70000, 'y')}}; },
         [](CTXAuxData& x) {
             // The first entry fits and is kept; the second, of 70000 characters, ends the read
             // before the job number.
             EXPECT_EQ(x.m_textEntries.size(), 1u);
             EXPECT_TRUE(x.m_pszJobNum.empty());
         }},
        {"nine signatures and nine images", [](txtest::AuxData& a) {
             // One more than the eight that are kept. The ninth still has to be read past, or the
             // groups after it would start at the wrong place; the job number, the value 1616 and
             // "second" show that they do not.
             a.signatures.resize(9, a.signatures[0]);
             a.images.resize(9, a.images[0]);
         },
         [](CTXAuxData& x) {
             EXPECT_EQ(x.GetSignatureCount(), 8);
             EXPECT_EQ(x.GetSignatureImageCount(), 8);
             EXPECT_EQ(x.m_pszJobNum, "Job7");
             EXPECT_EQ(x.m_nValueC, 1616);
             EXPECT_EQ(x.m_pszShortText2, "second");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        txtest::AuxData a = Full(22, records);
        c.change(a);
        CTXFile file;
        ASSERT_TRUE(file.Open(FileWith(home.folder, txtest::BuildAuxData(a)).c_str(), nullptr));
        CTXAuxData aux;
        ASSERT_TRUE(file.ReadAuxData(aux, nullptr, false, false, false, nullptr));
        EXPECT_EQ(aux.m_nPageCount, 2);
        EXPECT_EQ(aux.m_nFirstPage, 5);
        EXPECT_EQ(aux.m_nLastPage, 9);
        c.check(aux);
    }
}

TEST(TxAuxRead, TextEntriesAreLoggedAndAbsentAuxDataAnswersFalse)
{
    txtest::ThemeHome home;
    ManagerScope scope;
    const Records records = MakeRecords(home.folder / "rec.bin");
    {
        txtest::AuxData a = Full(22, records);
        a.textEntries = {{"blk", 4, "text"}};
        CTXFile file;
        ASSERT_TRUE(file.Open(FileWith(home.folder, txtest::BuildAuxData(a)).c_str(), nullptr));
        CTXAuxData aux;
        ASSERT_TRUE(file.ReadAuxData(aux, nullptr, false, false, false, nullptr));
        EXPECT_TRUE(home.Logged("UNIMPLEMENTED CODE section.\nFile: txaux\nLine: 1489\n"));
        ASSERT_EQ(aux.m_textEntries.size(), 1u);
        EXPECT_EQ(aux.m_textEntries[0].m_text, "text");
        EXPECT_EQ(aux.m_textEntries[0].m_nNumber, 4);
        // The job number follows the text entries in the data, so a right value shows that they
        // were read to their exact end.
        EXPECT_EQ(aux.m_pszJobNum, "Job7");
    }
    {
        CTXFile file;
        // With an empty auxiliary block the file still opens, but both read methods answer false,
        // and the log records the zero offset as no error for imported text.
        ASSERT_TRUE(file.Open(FileWith(home.folder, "").c_str(), nullptr));
        CTXAuxData aux;
        EXPECT_FALSE(file.ReadAuxData(aux, nullptr, false, false, false, nullptr));
        EXPECT_TRUE(home.Logged("auxdata offset = 0. Not an error condition when importing ASCII transcripts."));
        EXPECT_FALSE(file.ReadBasicAuxData(aux));
    }
}

TEST(TxAuxRead, DamagedLengthsAndCountsFailBeforeAllocating)
{
    txtest::ThemeHome home;
    ManagerScope scope;
    const Records records = MakeRecords(home.folder / "rec.bin");
    const std::string good = txtest::BuildAuxData(Full(22, records));
    // Offsets in the builder's bytes: the version, then the first header text's int16 length.
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"version 0", [](std::string& s) { s[0] = 0; }},
        {"a text longer than the file", [](std::string& s) { s[4] = '\xff'; s[5] = '\x7f'; }},
        {"a negative text length", [](std::string& s) { s[5] = '\x80'; }},
        {"cut after group 1", [](std::string& s) { s.resize(40); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = good;
        c.damage(bytes);
        CTXFile file;
        ASSERT_TRUE(file.Open(FileWith(home.folder, bytes).c_str(), nullptr));
        CTXAuxData aux;
        EXPECT_FALSE(file.ReadAuxData(aux, nullptr, false, false, false, nullptr));
    }
    EXPECT_TRUE(home.Logged("is malformed and contains no AuxData."));
    EXPECT_TRUE(home.Logged("Error reading auxdata"));

    // A stationery picture whose decoded size is beyond every page-size picture is refused.
    txtest::AuxData a = Full(22, records);
    std::string bytes = txtest::BuildAuxData(a);
    const std::string mark = std::string("\x06\0\0\0", 4); // the picture's byte size
    // The pattern contains zero bytes, so the strings are given with explicit lengths; otherwise
    // they would stop at the first zero. It matches 21, 22, 23 and 6 as four little-endian 32-bit
    // numbers, 16 bytes in all, and the decoded size follows directly.
    const size_t at = bytes.find(std::string("\x15\0\0\0\x16\0\0\0\x17\0\0\0", 12) + mark);
    ASSERT_NE(at, std::string::npos);
    const size_t decoded = at + 16;
    // Only the top byte changes, which lifts the size to at least 0x7F000000, more than two
    // billion bytes.
    bytes[decoded + 3] = '\x7f';
    CTXFile file;
    ASSERT_TRUE(file.Open(FileWith(home.folder, bytes).c_str(), nullptr));
    CTXAuxData aux;
    EXPECT_FALSE(file.ReadAuxData(aux, nullptr, false, false, false, nullptr));
    // A failed read leaves in place what it had already stored: the two objects of group 9 come
    // before the picture.
    EXPECT_EQ(aux.GetObjectCount(), 2);
    EXPECT_EQ(aux.GetStationeryBytes(), nullptr);
}
