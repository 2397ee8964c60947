// The auxiliary data of a transcript: defaults, print fields, embedded objects, the witness
// name, signatures and their TIFF images.
#include "transcripts/auxdata/CTXAuxData.h"
#include "transcripts/tests/support/ThemeTestHome.h"

#include <gtest/gtest.h>

#include <tiffio.h>

#include <cstring>
#include <vector>

namespace {
// 7 March 2024, a Thursday, at noon local time.
std::time_t March7()
{
    std::tm t{};
    t.tm_year = 124;
    t.tm_mon = 2;
    t.tm_mday = 7;
    t.tm_hour = 12;
    // A negative value lets mktime work out daylight saving for the machine's zone, so the result
    // is noon by the local clock.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// Expands a copy of the text and also checks that InstantiateFields returns the length of what it
// left in the string. The default capacity is far more than these texts need, so the cut shows
// just where a test passes a smaller one.
std::string Fill(CTXAuxData& aux, const std::string& text, size_t capacity = 4000, int32_t kind = TXDOC_COVER_PAGE)
{
    std::string s = text;
    const size_t n = aux.InstantiateFields(s, capacity, kind);
    EXPECT_EQ(n, s.size());
    return s;
}

// A TIFF of the given size written in memory through libtiff: RGB, one strip.
std::vector<unsigned char> MakeTiff(uint32_t width, uint32_t height)
{
    TestFolder folder;
    const std::string path = folder / "sig.tif";
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
    std::vector<unsigned char> row(width * 3);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            row[x * 3] = y == 0 ? 255 : 0; // the top row red
            row[x * 3 + 1] = 0;
            row[x * 3 + 2] = y == 0 ? 0 : 255;
        }
        TIFFWriteScanline(tif, row.data(), y, 0);
    }
    // The file must be closed before it is read back: libtiff writes the image directory, and any
    // strip it still buffers, on closing.
    TIFFClose(tif);
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}
} // namespace

TEST(TxAuxData, ResetGivesTheDefaults)
{
    CTXAuxData aux;
    // Case name, status, signature count and object list are moved off their defaults first, so
    // the checks on them test Reset itself and not merely a new object.
    aux.m_pszCaseName = "x";
    aux.m_nStatus = TXSTATUS_SIGNED | TXSTATUS_DRAFT;
    aux.SetSignatureCount(3);
    aux.AddObject("data", 1, 0);
    aux.Reset();
    EXPECT_EQ(aux.m_pszTxTitle, "Transcript");
    EXPECT_EQ(aux.m_pszCaseName, "");
    EXPECT_EQ(aux.m_nPtxVersion, 22);
    EXPECT_EQ(aux.m_nValueA, 1);
    EXPECT_EQ(aux.m_nValueB, -1);
    EXPECT_EQ(aux.m_nStatus, 0);
    EXPECT_EQ(aux.m_nSignatureValue, -1);
    EXPECT_EQ(aux.GetSignatureCount(), 0);
    EXPECT_EQ(aux.GetObjectCount(), 0);
    EXPECT_TRUE(aux.m_bHdrFtrOn);
    EXPECT_EQ(aux.GetStationeryPicture().m_nStorageKind, -1);
    EXPECT_EQ(aux.GetSigImageRecord(7).m_nKind, -1);
}

TEST(TxAuxData, EveryPrintFieldOnceWithItsValue)
{
    CTXAuxData aux;
    aux.SetClock(March7);
    aux.m_pszCaseNum = "CN-1";
    aux.m_pszCaseName = "Acme v. Smith";
    aux.m_pszCompany = "Firm";
    aux.m_pszCompanyEmail = "a@b";
    aux.m_pszCompanyFax = "fax";
    aux.m_pszCompanyPhone = "ph";
    aux.m_pszCompanyHomePage = "home";
    aux.m_pszCompanySchedulePage = "sched";
    // The date is packed with the day in the low byte, the month in the next and the year from bit
    // 16: 1, 12 and 2023 give 1 December 2023, printed as 12/1/2023.
    aux.m_nDate = 1 | (12 << 8) | (2023 << 16);
    aux.m_pszDefendant = "Def";
    aux.m_pszPlaintiff = "Pla";
    aux.m_pszDeposer = "Dep";
    aux.m_pszInterviewer = "Int";
    aux.m_pszReporter = "Rep";
    aux.m_pszWitness = "Doe, Jane";
    aux.m_pszWitnessFirst = "Jane";
    aux.m_pszWitnessLast = "Doe";
    aux.m_pszExpertType = "ET";
    aux.m_pszExpertSubtype = "EST";
    aux.m_pszJobNum = "J9";
    aux.m_pszTxTitle = "Title";
    aux.m_pszVolume = "II";
    aux.m_nPageCount = 12;
    aux.m_nFirstPage = 3;
    aux.m_nLastPage = 14;
    // Field names match in either case, as the second row shows. A name that is not a field stays
    // in the text with its brackets, as the last row shows.
    const struct {
        const char* field;
        const char* value;
    } cases[] = {
        {"<CASENUM>", "CN-1"},
        {"<casename>", "Acme v. Smith"},
        {"<COMPANY>", "Firm"},
        {"<COMPANYEMAIL>", "a@b"},
        {"<COMPANYFAX>", "fax"},
        {"<COMPANYPHONE>", "ph"},
        {"<COMPANYHOMEPAGE>", "home"},
        {"<COMPANYSCHEDULEPAGE>", "sched"},
        {"<DATE>", "12/1/2023"},
        {"<DATETEXT>", "December 1, 2023"},
        {"<DEFENDANT>", "Def"},
        {"<PLAINTIFF>", "Pla"},
        {"<DEPOSER>", "Dep"},
        {"<INTERVIEWER>", "Int"},
        {"<REPORTER>", "Rep"},
        {"<WITNESS>", "Doe, Jane"},
        {"<WITNESSFIRST>", "Jane"},
        {"<WITNESSLAST>", "Doe"},
        {"<EXPERTTYPE>", "ET"},
        {"<EXPERTSUBTYPE>", "EST"},
        {"<JOBNUM>", "J9"},
        {"<TITLE>", "Title"},
        {"<VOLUME>", "II"},
        {"<PAGECOUNT>", "12"},
        {"<FIRSTPAGE>", "3"},
        {"<LASTPAGE>", "14"},
        {"<TODAY>", "3-7-2024"},
        {"<NUMERICDASH>", "3-7-2024"},
        {"<NUMERICSLASH>", "3/7/2024"},
        {"<TODAYTEXT>", "March 7, 2024"},
        {"<DATECAPTEXT>", "MARCH 7, 2024"},
        {"<DATELONGTEXT>", "Thursday, March 7, 2024"},
        {"<DATECAPLONGTEXT>", "THURSDAY, MARCH 7, 2024"},
        {"<NOFIELD>", "<NOFIELD>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Fill(aux, std::string("[") + c.field + "]"), std::string("[") + c.value + "]") << c.field;
}

TEST(TxAuxData, ConditionalsDateOfZeroAndTheCapacityStop)
{
    CTXAuxData aux;
    aux.SetClock(March7);
    EXPECT_EQ(Fill(aux, "A<draft?DRAFT COPY >B<SEALED?sealed>C"), "ABC");
    aux.m_nStatus = TXSTATUS_DRAFT;
    // The draft bit brings in just the text between the question mark and the closing bracket,
    // trailing space included. The sealed conditional still vanishes whole because its own bit is
    // clear.
    EXPECT_EQ(Fill(aux, "A<draft?DRAFT COPY >B<SEALED?sealed>C"), "ADRAFT COPY BC");
    // No transcript date was set on this object, so DATE falls back on the clock's day.
    EXPECT_EQ(Fill(aux, "<DATE>"), "3/7/2024");

    aux.m_pszCaseName = std::string(40, 'n');
    // The case name does not fit whole: the text before it stays and nothing after it.
    EXPECT_EQ(Fill(aux, "Case: <CASENAME> end", 30), "Case: ");
    // A numeric date needs ten characters of room even when it is shorter.
    EXPECT_EQ(Fill(aux, "12345<TODAY>", 14), "12345");
    EXPECT_EQ(Fill(aux, "12345<TODAY>", 15), "123453-7-2024");
    // The plain text is held to the capacity too.
    EXPECT_EQ(Fill(aux, "abcdefghij", 4), "abcd");
}

TEST(TxAuxData, PageHeaderAndFooterFields)
{
    const char* header = "Header one\nHeader two\nHeader three";
    const char* footer = "Footer one\nFooter two";
    // The number in square brackets picks a line of the header or footer, counting from 1, and a
    // number past the last line gives nothing. An unknown field is treated differently from
    // InstantiateFields: its opening bracket is dropped and the rest stays.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"<PAGEHDR>", "Header one"},
        {"<pagehdr[2]>|<PAGEFTR[1]>", "Header two|Footer one"},
        {"<PAGEHDR[3]>", "Header three"},
        {"<PAGEFTR[5]>x", "x"},
        {"a<b>c", "ab>c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SHdrFtr::ReplacePrintFields(c.text, header, footer, "Header one", "Footer one"), c.expected)
            << c.text;
    // The plain form is appended as far as it fits, the bracket form only whole.
    const std::string longLine(200, 'h');
    const std::string filler(120, '.');
    // The result is held to 127 characters: after 120 dots, seven of the 200 letters still go in.
    EXPECT_EQ(SHdrFtr::ReplacePrintFields((filler + "<PAGEHDR>").c_str(), longLine.c_str(), "", longLine.c_str(), "")
                  .size(),
              127u);
    // In bracket form the same line would need 320 characters, so it is left out. The text after
    // it is still handled, and the exclamation mark lands at position 121.
    EXPECT_EQ(SHdrFtr::ReplacePrintFields((filler + "<PAGEHDR[1]>!").c_str(), longLine.c_str(), "", "", ""),
              filler + "!");

    SHdrFtr theme;
    theme.SetRow(0, "L", "<PAGEHDR[1]>", "R");
    theme.SetRow(3, "", "<PAGEFTR[2]>", "");
    SHdrFtr target;
    theme.Instantiate(target, header, footer);
    EXPECT_EQ(target.m_pszCenter[0], "Header one");
    EXPECT_EQ(target.m_pszLeft[0], "L");
    EXPECT_EQ(target.m_pszCenter[3], "Footer two");
}

TEST(TxAuxData, EmbeddedPicturesExtractAndRestore)
{
    txtest::ThemeHome home;
    const std::string rtf = "{\\rtf1 Before {\\pict {\\*\\blip 0101}} middle {\\object {\\objdata ab\\}cd}} after <WITNESS>}";
    // \pict is not one of the extracted groups; \object and \picture are.
    const std::string doc = "{\\rtf1 A {\\picture {\\blip 0101}} B {\\object {\\objdata ab\\}cd}} C <WITNESS>}";
    const std::string path = home.folder / "cover.rtf";
    TestFolder::Write(path, doc);
    CTXAuxData aux;
    aux.m_pszWitness = "Jane Doe";
    ASSERT_TRUE(aux.LoadCoverPage(path.c_str()));
    EXPECT_EQ(aux.m_pszCoverPageRTF.m_fileName, "cover.rtf");
    // The outer braces of a group stay in the text around the marker, so the stored data begins at
    // the control word and putting it back restores balanced braces.
    EXPECT_EQ(aux.m_pszCoverPageRTF.m_text, "{\\rtf1 A {<OBJECT>} B {<OBJECT>} C <WITNESS>}");
    ASSERT_EQ(aux.GetObjectCount(), 2);
    EXPECT_EQ(aux.GetObject(0).m_nNumber, 0);
    EXPECT_EQ(aux.GetObject(0).m_data, "\\picture {\\blip 0101}");
    EXPECT_EQ(aux.GetObject(1).m_nNumber, 1);
    // An escaped brace does not count towards the nesting. If it did, the group would end one
    // brace early and its last brace would stay behind in the text.
    EXPECT_EQ(aux.GetObject(1).m_data, "\\object {\\objdata ab\\}cd}");
    EXPECT_EQ(aux.CountLiveObjects(), 2);

    std::string text = aux.m_pszCoverPageRTF.m_text;
    // This undoes the extraction: each marker takes the next stored object in order, and the
    // witness field is filled in on the same pass.
    aux.InstantiateFields(text, text.size() + 20, TXDOC_COVER_PAGE);
    EXPECT_EQ(text, "{\\rtf1 A {\\picture {\\blip 0101}} B {\\object {\\objdata ab\\}cd}} C Jane Doe}");

    // A group the text never closes stays as it stands.
    std::string open = "x {\\object {unclosed";
    aux.ExtractObjects(open, TXDOC_ERRATA_SHEET);
    EXPECT_EQ(open, "x {\\object {unclosed");
    EXPECT_EQ(aux.GetObjectCount(), 2);
    (void)rtf;

    // The live test follows the documents: an emptied cover page leaves its objects dead.
    aux.m_pszCoverPageRTF.Clear();
    EXPECT_EQ(aux.CountLiveObjects(), 0);
    // A missing file keeps an RTF document that was read whole.
    TestFolder::Write(path, "{\\rtf1 kept}");
    ASSERT_TRUE(aux.LoadCoverPage(path.c_str()));
    // The true answer means that a document is held, here the one from the load before, not that
    // the path was read.
    EXPECT_TRUE(aux.LoadCoverPage((home.folder / "gone.rtf").c_str()));
    EXPECT_EQ(aux.m_pszCoverPageRTF.m_text, "{\\rtf1 kept}");
}

TEST(TxAuxData, MissingObjectEndsTheExpansion)
{
    CTXAuxData aux;
    std::string text = "a<OBJECT>b";
    // The object list is empty, so the first marker ends the expansion: "a" stays and "b" is lost,
    // with plenty of capacity left.
    aux.InstantiateFields(text, 100, TXDOC_ERRATA_SHEET);
    EXPECT_EQ(text, "a");
}

TEST(TxAuxData, SplitWitnessName)
{
    // A first or last name already given wins over the title; the title, split at its first comma,
    // supplies what is missing, and a second comma ends the first name. A title without a comma
    // supplies nothing. Given names are trimmed, and the witness is put together again from both
    // parts, so a last name alone gives "Brown,".
    const struct {
        const char* title;
        const char* first;
        const char* last;
        const char* witness, *expectFirst, *expectLast;
    } cases[] = {
        {"Smith, John", "", "", "Smith, John", "John", "Smith"},
        {"Smith, John, Volume 2", "", "", "Smith, John", "John", "Smith"},
        {"Transcript", "", "", "", "", ""},
        {"Smith, John", "Jim", "", "Smith, Jim", "Jim", "Smith"},
        {"ignored", "", " Brown ", "Brown,", "", "Brown"},
    };
    for (const auto& c : cases) {
        CTXAuxData aux;
        aux.m_pszTxTitle = c.title;
        aux.m_pszWitnessFirst = c.first;
        aux.m_pszWitnessLast = c.last;
        aux.SplitWitnessName();
        EXPECT_EQ(aux.m_pszWitness, c.witness) << c.title;
        EXPECT_EQ(aux.m_pszWitnessFirst, c.expectFirst) << c.title;
        EXPECT_EQ(aux.m_pszWitnessLast, c.expectLast) << c.title;
    }
}

TEST(TxAuxData, CopySignatureDataCutsTextsAndCopiesImages)
{
    CTXAuxData from, to;
    EXPECT_FALSE(CopySignatureData(from, to));
    from.GetSignature(0).m_pszSignerID = std::string(50, 'i');
    from.GetSignature(0).m_pszSignedBy = std::string(200, 'b');
    from.GetSignature(0).m_pSigData = {1, 2, 3};
    from.SetSignatureCount(1);
    from.m_nSignatureValue = 4;
    // DIB rows are padded to four bytes: two 24-bit pixels take 6 bytes, padded to 8, so two rows
    // need 16.
    HDIB dib = CreateDIB(2, 2, std::vector<unsigned char>(16, 7).data(), 16);
    ASSERT_TRUE(from.SetSignatureImage(0, reinterpret_cast<const unsigned char*>("II*"), 3, dib, 2, 2, 9, 1, 2));
    // The test gives up its own handle here, yet an image is found further down, so the record
    // must not depend on the caller's handle.
    GlobalFree(dib);
    ASSERT_TRUE(CopySignatureData(from, to));
    EXPECT_EQ(to.GetSignature(0).m_pszSignerID, std::string(32, 'i'));
    EXPECT_EQ(to.GetSignature(0).m_pszSignedBy, std::string(127, 'b'));
    EXPECT_EQ(to.GetSignature(0).m_pSigData, (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_EQ(to.GetSignatureCount(), 1);
    EXPECT_EQ(to.m_nSignatureValue, 4);
    EXPECT_EQ(to.GetSignatureImageCount(), 1);
    ASSERT_NE(to.GetSigImageRecord(0).m_image.Get(), nullptr);
    EXPECT_NE(to.GetSigImageRecord(0).m_image.Get(), from.GetSigImageRecord(0).m_image.Get());
    EXPECT_EQ(to.GetSigImageRecord(0).m_nValue, 9);
    // The signature object counts as live while the first image has source data.
    to.AddObject("sig", TXDOC_SIGNATURE, 0);
    EXPECT_TRUE(to.IsObjectLive(0));
}

TEST(TxAuxData, SignatureTiffBecomesA32BitImage)
{
    txtest::ThemeHome home;
    CTXAuxData aux;
    const std::vector<unsigned char> tiff = MakeTiff(5, 3);
    // No DIB and no size are passed, so the 5 by 3 checked below has to come from decoding the
    // TIFF.
    ASSERT_TRUE(aux.SetSignatureImage(0, tiff.data(), tiff.size(), nullptr, 0, 0, 0, 0, 0));
    EXPECT_EQ(aux.GetSignatureImage(1), nullptr); // beyond the image count
    HDIB dib = aux.GetSignatureImage(0);
    ASSERT_NE(dib, nullptr);
    BITMAPINFOHEADER info{};
    ASSERT_TRUE(DibInfo(dib, info));
    EXPECT_EQ(info.biWidth, 5);
    EXPECT_EQ(info.biHeight, 3);
    // Read as 32-bit pixels, kept as the bitmap helpers' 24-bit DIB.
    EXPECT_EQ(info.biBitCount, 24);
    EXPECT_EQ(aux.GetSigImageRecord(0).m_nWidth, 5);
    EXPECT_EQ(aux.GetSigImageRecord(0).m_nHeight, 3);
    // The TIFF's top row is the DIB's last row (bottom row first); DIB pixels are blue, green, red.
    GlobalLockScope lock(dib);
    const unsigned char* bits = FindDIBBits(lock.data);
    const unsigned char* top = bits + 2 * 16; // rows of 5 pixels, 3 bytes each, padded to 16
    EXPECT_EQ(top[2], 255);
    EXPECT_EQ(top[0], 0);
    EXPECT_EQ(bits[0], 255);

    // Data libtiff refuses, and a TIFF larger than the cap, give no image.
    CTXAuxData bad;
    // A well-formed little-endian TIFF header with its directory at offset 8, and a directory that
    // announces one entry; then the data ends.
    const unsigned char junk[] = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0};
    ASSERT_TRUE(bad.SetSignatureImage(0, junk, sizeof junk, nullptr, 0, 0, 0, 0, 0));
    EXPECT_EQ(bad.GetSignatureImage(0), nullptr);
    const std::vector<unsigned char> wide = MakeTiff(txaux::kMaxSignatureSide + 1, 1);
    ASSERT_TRUE(bad.SetSignatureImage(1, wide.data(), wide.size(), nullptr, 0, 0, 0, 0, 0));
    EXPECT_EQ(bad.GetSignatureImage(1), nullptr);
}

TEST(TxAuxData, SplashTextAndStationeryPicture)
{
    CTXAuxData aux;
    // The text is cut from 600 characters to 511, and the presence flag follows the text, so an
    // empty one clears it.
    aux.SetSplashText(std::string(600, 's').c_str());
    EXPECT_EQ(aux.m_nSplashTextLength, 511u);
    EXPECT_TRUE(aux.m_bSplashTextPresent);
    aux.SetSplashText("");
    EXPECT_FALSE(aux.m_bSplashTextPresent);

    const unsigned char bytes[] = {1, 2, 3};
    // The stationery picture is held either as raw bytes or as an image, and setting the image
    // drops the bytes, so a caller finds one of the two and null for the other.
    ASSERT_TRUE(aux.SetStationeryBytes(bytes, 3));
    EXPECT_EQ(aux.GetStationeryImage(), nullptr);
    ASSERT_NE(aux.GetStationeryBytes(), nullptr);
    EXPECT_EQ(aux.GetStationeryPicture().m_nSize, 3);
    HDIB dib = CreateDIB(1, 1, std::vector<unsigned char>(4, 1).data(), 4);
    ASSERT_TRUE(aux.SetStationeryImage(dib));
    GlobalFree(dib);
    EXPECT_EQ(aux.GetStationeryBytes(), nullptr);
    EXPECT_NE(aux.GetStationeryImage(), nullptr);
    EXPECT_EQ(aux.GetStationeryPicture().m_nStorageKind, 0);
}
