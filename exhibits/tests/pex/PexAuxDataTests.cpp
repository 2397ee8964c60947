// The auxiliary-data record: its defaults, the setters' presence flags, notes, deep copies and
// the document-page map they rebuild.
#include "exhibits/pex/CPexAuxData.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <regex>

namespace {
// Makes an entry that covers the given number of document pages. The id tells the entries apart.
std::unique_ptr<CPexAuxDataPage> Page(int32_t pages, const char* id)
{
    auto page = std::make_unique<CPexAuxDataPage>();
    page->m_nPages = pages;
    page->m_file = CPexAuxDataFile(id, "x");
    return page;
}
} // namespace

TEST(PexAuxData, DefaultsAndDataTypeNames)
{
    // The folder is declared first, so it is destroyed after the home that lies in it.
    TestFolder folder;
    kestrintest::CHome home{folder.Path() + "/home"};
    CPexAuxData data;
    EXPECT_EQ(1, data.GetDataType());
    EXPECT_EQ("Document", data.GetDataTypeAsString());
    EXPECT_TRUE(data.m_bIsImage);
    EXPECT_EQ(0, data.m_nAuxDataVersion);
    EXPECT_EQ(0u, data.GetPageCount());
    // Asking an empty record for a page gives null and does not reach into the vector.
    EXPECT_EQ(nullptr, data.GetPage(0));
    EXPECT_FALSE(data.m_bHasOcr || data.m_bHasPageML || data.m_bHasRTF || data.m_bHasDateTime);
    EXPECT_EQ(COleDateTime::invalid, data.m_dtDateTime.GetStatus());
    for (auto [type, name] : {std::pair{2, "Pleading"}, {3, "Research"}, {4, "Outline"}, {0, "Unknown"}, {5, "Unknown"}}) {
        data.m_nDataType = type;
        EXPECT_EQ(name, data.GetDataTypeAsString());
    }
    // Only 0 and 5 have no name, and each logs one error. The valid types log none.
    EXPECT_EQ(2, kestrintest::CountLines(*home.sink, "Data type to string is not defined", CXLOG_ERROR));
}

TEST(PexAuxData, SettersKeepTheirFlags)
{
    CPexAuxData data;
    COleDateTime date(2020, 1, 2, 3, 4, 5);
    data.SetDateTime(&date);
    EXPECT_TRUE(data.m_bHasDateTime);
    // The copy keeps a good date value and changes only the status, so it is the status that makes
    // the setter clear the flag.
    COleDateTime bad = date;
    bad.SetStatus(COleDateTime::invalid);
    data.SetDateTime(&bad);
    EXPECT_FALSE(data.m_bHasDateTime);
    EXPECT_EQ(COleDateTime::invalid, data.m_dtDateTime.GetStatus());
    data.SetVXRequestDate(&date);
    data.SetVXRequestDate(nullptr);
    EXPECT_FALSE(data.m_bHasVXRequestDate);

    const CPexAuxDataFile file("I", "N");
    data.SetOcrFile(&file);
    // Null clears the flag but leaves the old id and name in m_fileOcr, whereas the RTF setter
    // below empties its file too. Code that wants to know whether there is an OCR file has to ask
    // the flag.
    data.SetOcrFile(nullptr);
    EXPECT_FALSE(data.m_bHasOcr);
    EXPECT_EQ("I", data.m_fileOcr.m_strID);
    data.SetRTFFile(&file);
    data.SetRTFFile(nullptr);
    EXPECT_FALSE(data.m_bHasRTF);
    EXPECT_EQ("", data.m_fileRTF.m_strID);
    EXPECT_EQ("", data.m_fileRTF.m_strFileName);

    // An empty text adds nothing. The first real text takes the fixed key 0xFFFFFFFF, and a later
    // call finds it taken and leaves the first note as it is.
    data.AddNote("");
    data.AddNote("first");
    data.AddNote("second");
    ASSERT_EQ(1u, data.m_mapNotes.size());
    EXPECT_EQ("first", data.m_mapNotes.at(0xFFFFFFFFu).m_strText);
    EXPECT_EQ(COleDateTime::valid, data.m_mapNotes.at(0xFFFFFFFFu).m_dtCreated.GetStatus());
    data.AddDocLevelIssue("");
    EXPECT_TRUE(data.m_listDocLevelIssues.empty());

    CString guid;
    CPexAuxData::NewGUID(guid);
    // Upper-case hexadecimal digits in groups of 8, 4, 4, 4 and 12, without braces.
    EXPECT_TRUE(std::regex_match(guid.GetString(), std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")))
        << guid.GetString();
}

TEST(PexAuxData, CopiesAreDeepAndRebuildTheDocumentPageMap)
{
    auto source = std::make_unique<CPexAuxData>();
    std::vector<std::unique_ptr<CPexAuxDataPage>> pages;
    pages.push_back(Page(3, "a"));
    pages.push_back(Page(1, "b"));
    pages.push_back(Page(2, "c"));
    source->SetPages(std::move(pages));
    source->m_ppAttachments.push_back(std::make_unique<CPexAuxDataFile>("t", "t.doc"));
    // The counts are separate from the vectors, so filling a vector directly means setting its
    // count as well.
    source->m_nAttachmentCount = 1;
    source->m_ppLinks.push_back(std::make_unique<CPexAuxDataTxLink>());
    source->m_nLinkCount = 1;
    auto annotation = std::make_unique<CPexAuxDataAnnotation>();
    annotation->m_ppIssues.push_back(std::make_unique<CPexAuxDataIssue>());
    annotation->m_ppIssues.back()->m_strName = "Fraud";
    annotation->m_nIssueCount = 1;
    source->m_ppAnnotations.push_back(std::move(annotation));
    source->m_nAnnotationCount = 1;
    source->m_bIsVorbex = true;
    source->m_strVXDatabase = "Db";
    const CPexAuxDataFile pageML("m", "PAGEML.xml");
    source->SetPageMLFile(&pageML);

    CPexAuxData copy(*source);
    copy = copy; // assigning itself changes nothing
    // The source goes before the checks. A copy that shared its pages or files would now point to
    // freed memory.
    source.reset();
    EXPECT_EQ(6u, copy.m_nDocumentPageCount);
    // The entries cover 3, 1 and 2 pages: 0 to 2 belong to the first, 3 to the second, 4 and 5 to
    // the third. Pointers are compared, so the map has to lead to the copy's own pages and not to
    // those of the source.
    for (uint32_t p = 0; p < 6; ++p)
        EXPECT_EQ(copy.GetPage(p < 3 ? 0 : p == 3 ? 1 : 2), copy.GetDocumentPage(p)) << p;
    EXPECT_EQ("t.doc", copy.GetAttachment(0)->m_strFileName);
    EXPECT_EQ(0x10000u, copy.GetLink(0)->m_ptStart.m_dwPoint);
    EXPECT_EQ("Fraud", copy.GetAnnotation(0)->m_ppIssues[0]->m_strName);
    EXPECT_TRUE(copy.m_bIsVorbex);
    EXPECT_EQ("Db", copy.m_strVXDatabase);
    EXPECT_TRUE(copy.m_bHasPageML);

    // Copying the document fields takes neither the pages nor the research flag, though the record
    // copied from has both.
    CPexAuxData fields;
    fields.CopyDocumentFields(copy);
    EXPECT_EQ(0u, fields.GetPageCount());
    EXPECT_FALSE(fields.m_bIsVorbex);
}
