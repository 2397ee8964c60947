// The PEX file object (observed through a counting reader factory), the factory's construction,
// opening and update operations, and the older portable exhibit file with its version-1 copy.
#include "exhibits/pex/CPEXFile.h"
#include "exhibits/pex/CPEXFileFactory.h"
#include "exhibits/pex/CPexAuxData.h"
#include "exhibits/pex/CPortableExhibitFile.h"
#include "exhibits/pex/CReaderPEX.h"
#include "exhibits/pex/CWriterPEX.h"
#include "exhibits/tests/pex/support/PexTestSupport.h"
#include "fileutil/xml/CZipXmlDoc.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/mfc/CInvalidArgException.h"
#include "platform/win/tests/support/KilledAtStep.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

using pextest::EntryNames;
using pextest::EntryText;
using pextest::ReadFile;
using pextest::WriteFile;
namespace fs = std::filesystem;

namespace {
// Every reader the file objects make, recording the sections each read asks for.
class CCountingReader : public IPEXReader {
public:
    explicit CCountingReader(std::vector<unsigned long>& reads) : m_reads(reads) {}
    bool Open(const char* path) override { return m_reader.Open(path); }
    bool OpenWithHandle(FILE* file) override { return m_reader.OpenWithHandle(file); }
    bool GetFile(const CPexAuxDataPage* p, char** b, unsigned long* l) override { return m_reader.GetFile(p, b, l); }
    bool GetPageFile(const CPexAuxDataPage* p, CString& path) override { return m_reader.GetPageFile(p, path); }
    bool ReadAuxData(CPexAuxData* data, unsigned long flags) override
    {
        m_reads.push_back(flags);
        return m_reader.ReadAuxData(data, flags);
    }
    bool GetAttachmentFile(const CPexAuxDataFile* f, CString& path) override { return m_reader.GetAttachmentFile(f, path); }
    bool GetOcrFile(CString& path) override { return m_reader.GetOcrFile(path); }
    bool GetRtfFile(CString& path) override { return m_reader.GetRtfFile(path); }
    CZipXmlDoc* GetOcrXml() override { return m_reader.GetOcrXml(); }
    bool GetPageMLFile(CString& path) override { return m_reader.GetPageMLFile(path); }
    CZipXmlDoc* GetPageML() override { return m_reader.GetPageML(); }
    bool GetAuxDataBuffer(char** b, unsigned long* l) override { return m_reader.GetAuxDataBuffer(b, l); }
    void Reserved1(unsigned long) override {}
    bool Reserved2() override { return true; }
    bool Reserved3() override { return true; }

private:
    CReaderPEX m_reader;
    std::vector<unsigned long>& m_reads;
};

class CCountingFactory : public IPEXReaderFactory {
public:
    IPEXReader* CreateReader() override
    {
        ++made;
        return new CCountingReader(reads);
    }
    int made = 0;
    std::vector<unsigned long> reads;
};

struct PexFiles : ::testing::Test {
    void SetUp() override { CPEXFileFactory::SetReaderFactory(&factory); }
    void TearDown() override { CPEXFileFactory::SetReaderFactory(nullptr); }

    std::string Image(const std::string& name, const std::string& bytes = "image")
    {
        WriteFile(folder / ("src/" + name), bytes);
        return folder / ("src/" + name);
    }
    // An image PEX of the files, each entry holding the document pages given.
    std::string MakeImagePex(const std::string& name, const std::vector<int>& pages)
    {
        const std::string path = folder / name;
        CPexAuxData data;
        data.m_strGUID = "GUID-" + name;
        data.m_strName = "Name " + name;
        CAddFilePEXList list(true);
        int n = 0;
        for (int count : pages) {
            const std::string image = Image("i" + std::to_string(n++) + ".tif");
            list.Add("", nullptr, image.c_str(), "", count);
        }
        EXPECT_TRUE(CWriterPEX().Create(path.c_str(), &data, list.GetFirst(), nullptr, nullptr, nullptr));
        return path;
    }
    int Lines(const std::string& text, int level = -1) { return kestrintest::CountLines(*home.sink, text, level); }

    TestFolder folder;
    kestrintest::CHome home{folder.Path() + "/home"};
    CCountingFactory factory;
};

std::string ThrownText(const std::function<void()>& work)
{
    try {
        work();
    } catch (const CCXException& e) {
        return std::to_string(e.Kind()) + ":" + e.Text();
    }
    return "<nothing thrown>";
}
} // namespace

TEST_F(PexFiles, QueriesReadOnlyWhatTheyLack)
{
    const std::string path = MakeImagePex("a.pex", {1, 3, 1});
    std::unique_ptr<IPEXFile> file = CPEXFileFactory::OpenPEXFile(path.c_str(), false);
    EXPECT_EQ("GUID-a.pex", file->GetGUID());
    EXPECT_EQ("Name a.pex", file->GetName());
    EXPECT_TRUE(file->IsImage());
    EXPECT_EQ(1, file->GetDataType());
    EXPECT_EQ((std::vector<unsigned long>{1}), factory.reads);
    EXPECT_EQ(3u, file->GetPageCount()); // entries, not document pages
    EXPECT_EQ("GUID-a.pex", file->GetGUID());
    EXPECT_EQ((std::vector<unsigned long>{1, 5}), factory.reads);

    CString page;
    EXPECT_TRUE(file->GetFile(page));
    EXPECT_EQ("image", ReadFile(page.GetString()));
    EXPECT_TRUE(file->GetFile(2, page));
    char* buffer = nullptr;
    unsigned long length = 0;
    EXPECT_TRUE(file->GetFile(1, &buffer, &length));
    EXPECT_EQ("image", std::string(buffer, length));
    std::free(buffer);
    EXPECT_FALSE(file->GetFile(3, page));
    EXPECT_EQ(1, Lines("CPEXFile::GetFile called with invalid dwFileNum (3) for PEX file '" + path + "'. Returning false.",
                       CXLOG_WARN));
    EXPECT_FALSE(file->GetFile(static_cast<unsigned long>(-1), page));

    // ReadAuxData: the same flags copy the record, flags 1 the fields only.
    CPexAuxData copy;
    EXPECT_TRUE(file->ReadAuxData(&copy, 5));
    EXPECT_EQ(3u, copy.m_nPageCount);
    CPexAuxData fields;
    EXPECT_TRUE(file->ReadAuxData(&fields, 1));
    EXPECT_EQ("Name a.pex", fields.m_strName);
    EXPECT_EQ(0u, fields.m_nPageCount);
    EXPECT_EQ((std::vector<unsigned long>{1, 5}), factory.reads);
    EXPECT_FALSE(file->ReadAuxData(nullptr, 1));
    EXPECT_TRUE(file->Reserved3());

    // The record survives Close; the buffer needs the reader.
    EXPECT_TRUE(file->GetAuxDataBuffer(&buffer, &length));
    std::free(buffer);
    EXPECT_TRUE(file->Close());
    EXPECT_FALSE(file->IsOpen());
    EXPECT_FALSE(file->GetAuxDataBuffer(&buffer, &length));
    EXPECT_FALSE(file->Reserved3()); // does not open
    EXPECT_EQ("Name a.pex", file->GetName());
    EXPECT_EQ(1, factory.made);
    EXPECT_TRUE(file->GetFile(0, page)); // opens again
    EXPECT_EQ(2, factory.made);
}

TEST_F(PexFiles, OpeningFailuresThrow)
{
    const std::string missing = folder / "missing.pex";
    EXPECT_EQ("2:Could not find PEX file '" + missing + "'.",
              ThrownText([&] { CPEXFileFactory::OpenPEXFile(missing.c_str(), false); }));
    EXPECT_EQ(1, Lines("CPEXFile::OpenPexFile could not find file '" + missing + "'.", CXLOG_WARN));
    const std::string plain = folder / "plain.zip";
    ASSERT_TRUE(pextest::MakeZip(plain, folder.Path(), {{"x", "y"}}));
    EXPECT_EQ("2:Could not open PEX file '" + plain + "'.",
              ThrownText([&] { CPEXFileFactory::OpenPEXFile(plain.c_str(), true); }));
    EXPECT_EQ(0, factory.made); // the flag leaves the reader factory out
    FILE* handle = std::fopen(plain.c_str(), "rb");
    EXPECT_EQ("2:Could not open PEX file '*OPENED*WITH*HANDLE*'.",
              ThrownText([&] { CPEXFileFactory::OpenPEXFileWithHandle(handle); }));
    std::fclose(handle);

    // Without Pages, a read of every section fails.
    const std::string noPages = folder / "nopages.pex";
    ASSERT_TRUE(pextest::MakeZip(noPages, folder.Path(),
                                 {{"auxdata.xml", "<AuxData><Document GUID=\"G\"><Annotations/></Document></AuxData>"}}));
    std::unique_ptr<IPEXFile> file = CPEXFileFactory::OpenPEXFile(noPages.c_str(), false);
    CPexAuxData data;
    EXPECT_FALSE(file->ReadAuxData(&data, static_cast<unsigned long>(-1)));
    EXPECT_EQ(0u, file->GetPageCount());
    EXPECT_EQ(1, Lines("CPEXFile::GetPageCount could not read aux data from PEX file '" + noPages + "'. Returning zero.",
                       CXLOG_ERROR));
    EXPECT_EQ("G", file->GetGUID()); // usable still
}

TEST_F(PexFiles, AFileOpenedOnAHandleCannotReopenAfterClose)
{
    const std::string path = MakeImagePex("h.pex", {1});
    FILE* handle = std::fopen(path.c_str(), "rb");
    std::unique_ptr<IPEXFile> file = CPEXFileFactory::OpenImagePEXFileWithHandle(handle);
    EXPECT_EQ("GUID-h.pex", file->GetGUID());
    file->Close();
    CString ocr;
    EXPECT_FALSE(file->GetOcrFile(ocr));
    EXPECT_EQ(1, Lines("CPEXFile::GetOcrFile could not open PEX file '*OPENED*WITH*HANDLE*'.", CXLOG_DEBUG));
    file.reset();
    EXPECT_EQ(0, std::fseek(handle, 0, SEEK_SET)); // still the caller's and open
    std::fclose(handle);
}

TEST_F(PexFiles, ImageConstruction)
{
    const std::string target = folder / "img.pex";
    std::vector<CString> none;
    CPexAuxData data;
    EXPECT_EQ(1000, CPEXFileFactory::ConstructImagePEXFile(target.c_str(), &none, nullptr, 1, nullptr));
    EXPECT_EQ(1, Lines("CPEXFileFactory::ConstructImagePEXFile Construction of PEX File '" + target +
                       "' failed due to a critical argument being NULL.", CXLOG_WARN));
    EXPECT_EQ(1000, CPEXFileFactory::ConstructImagePEXFile(target.c_str(), &none, &data, 1, nullptr));
    EXPECT_EQ(1, Lines("failed due to a zero length image list.", CXLOG_WARN));

    const std::vector<CString> one{Image("scan.TIF")};
    ASSERT_EQ(0, CPEXFileFactory::ConstructImagePEXFile(target.c_str(), &one, &data, 5,
                                                        (folder / "no-ocr.xml").c_str()));
    EXPECT_EQ(5, data.GetPage(0)->m_nPages);
    EXPECT_EQ((std::vector<std::string>{"auxdata.xml", "p0.TIF"}), EntryNames(target));
    const std::string before = ReadFile(target);
    EXPECT_EQ(1001, CPEXFileFactory::ConstructImagePEXFile(target.c_str(), &one, &data, 5, nullptr));
    EXPECT_EQ(before, ReadFile(target));

    const std::vector<CString> two{Image("a.pdf"), Image("b.jpg")};
    const std::string second = folder / "two.pex";
    WriteFile(folder / "ocr.xml", "<OCR/>");
    CPexAuxData twoData;
    twoData.m_strGUID = "DOC-GUID";
    ASSERT_EQ(0, CPEXFileFactory::ConstructImagePEXFile(second.c_str(), &two, &twoData, 5, (folder / "ocr.xml").c_str()));
    EXPECT_EQ(1, twoData.GetPage(0)->m_nPages);
    EXPECT_EQ(1, twoData.GetPage(1)->m_nPages);
    EXPECT_EQ("DOC-GUID", twoData.m_fileOcr.m_strID);
    EXPECT_EQ((std::vector<std::string>{"auxdata.xml", "p0.pdf", "p1.jpg", "OCR.xml"}), EntryNames(second));

    // A folder of that name is no file: the write goes on and fails.
    const std::string dir = folder / "dir.pex";
    fs::create_directories(dir + "/x");
    EXPECT_EQ(1002, CPEXFileFactory::ConstructImagePEXFile(dir.c_str(), two[0].GetString(), &data, 1, nullptr));

    const std::string byGuid = folder / "guid.pex";
    ASSERT_EQ(0, CPEXFileFactory::ConstructImagePEXFile(byGuid.c_str(), &two, "G", "Named", 2));
    std::unique_ptr<IPEXFile> file = CPEXFileFactory::OpenImagePEXFile(byGuid.c_str());
    EXPECT_EQ(2, file->GetDataType());
    EXPECT_EQ("Named", file->GetName());
    EXPECT_EQ("2:Could not open PEX file '" + byGuid + "'. It did not contain a valid text file.",
              ThrownText([&] { CPEXFileFactory::OpenTextPEXFile(byGuid.c_str()); }));

    EXPECT_EQ("A disk error prevented the creation of the PEX file '/x/y.pex'. Possible problems include write "
              "permissions, network problems, or a full disk.",
              CPEXFileFactory::GetErrorText(1002, "/x/y.pex"));
    EXPECT_EQ("The PEX file 'p' already exists and cannot be overwritten.", CPEXFileFactory::GetErrorText(1001, "p"));
    EXPECT_EQ("An internal error prevented the creation of the file 'p'.", CPEXFileFactory::GetErrorText(1000, "p"));
    EXPECT_EQ("", CPEXFileFactory::GetErrorText(5, "p"));
    EXPECT_EQ("", CPEXFileFactory::GetErrorText(0, "p"));
}

TEST_F(PexFiles, FilterAndOutlineConstruction)
{
    const std::string target = folder / "filter.pex";
    WriteFile(folder / "pm.xml", "<PageML/>");
    WriteFile(folder / "ocr.xml", "<OCR/>");
    EXPECT_EQ(1000, CPEXFileFactory::ConstructFilterPEXFile(target.c_str(), Image("d.doc").c_str(), 4, nullptr,
                                                            nullptr, nullptr));
    ASSERT_EQ(0, CPEXFileFactory::ConstructFilterPEXFile(target.c_str(), Image("d.doc").c_str(), 4, "G", "Doc", 2,
                                                         (folder / "pm.xml").c_str(), (folder / "ocr.xml").c_str()));
    EXPECT_EQ((std::vector<std::string>{"auxdata.xml", "p0.doc", "OCR.xml", "PAGEML.xml"}), EntryNames(target));
    std::unique_ptr<IPEXFile> file = CPEXFileFactory::OpenTextPEXFile(target.c_str());
    CPexAuxData data;
    ASSERT_TRUE(file->ReadAuxData(&data, static_cast<unsigned long>(-1)));
    EXPECT_EQ("TEXT", data.GetPage(0)->m_strType);
    EXPECT_EQ(4, data.GetPage(0)->m_nPages);
    EXPECT_NE("G", data.m_fileOcr.m_strID); // a new GUID here
    EXPECT_EQ("2:Could not open PEX file '" + target + "'. It did not contain an image.",
              ThrownText([&] { CPEXFileFactory::OpenImagePEXFile(target.c_str()); }));
    file.reset();

    const std::string research = folder / "research.pex";
    ASSERT_EQ(0, CPEXFileFactory::ConstructFilterPEXFile(research.c_str(), Image("r1.htm").c_str(),
                                                         Image("r2.pdf").c_str(), 2, "R", "Res", nullptr, nullptr));
    EXPECT_EQ((std::vector<std::string>{"auxdata.xml", "p0.htm", "p1.pdf"}), EntryNames(research));
    EXPECT_EQ(3, CPEXFileFactory::OpenPEXFile(research.c_str(), false)->GetDataType());
    EXPECT_EQ(1001, CPEXFileFactory::ConstructFilterPEXFile(research.c_str(), Image("r1.htm").c_str(), "", 2, "R",
                                                            "Res", nullptr, nullptr));

    const std::string outline = folder / "outline.pex";
    const std::string text = Image("outline.txt", "EX/A-1");
    ASSERT_EQ(0, CPEXFileFactory::ConstructOutlinePEXFile(outline.c_str(), text.c_str(), "OUT", "Plan", true));
    EXPECT_EQ(1001, CPEXFileFactory::ConstructOutlinePEXFile(outline.c_str(), text.c_str(), "OUT", "Plan", true));
    ASSERT_EQ(0, CPEXFileFactory::ConstructOutlinePEXFile(outline.c_str(), text.c_str(), "OUT", "Plan 2", false));
    std::unique_ptr<IPEXFile> opened = CPEXFileFactory::OpenTextPEXFile(outline.c_str());
    EXPECT_EQ("Plan 2", opened->GetName());
    EXPECT_EQ(4, opened->GetDataType());
    opened.reset();
    ASSERT_EQ(0, CPEXFileFactory::UpdateOutlineAuxData(outline.c_str(), "OUT", "Plan 3"));
    EXPECT_NE(std::string::npos, EntryText(outline, "auxdata.xml").find("<Name>Plan 3</Name>"));
    EXPECT_EQ(1002, CPEXFileFactory::UpdateOutlineAuxData((folder / "none.pex").c_str(), "OUT", "x"));

    CPexAuxData record;
    ASSERT_EQ(0, CPEXFileFactory::SetPEXFileRTF(outline.c_str(), &record, Image("d.rtf", "{\\rtf1}").c_str()));
    EXPECT_EQ("{\\rtf1}", EntryText(outline, "RTF.rtf"));
    ASSERT_EQ(0, CPEXFileFactory::SetPEXFileRTF(outline.c_str(), &record, ""));
    EXPECT_EQ("<no entry>", EntryText(outline, "RTF.rtf"));
}

TEST_F(PexFiles, CopyKeepsNoTargetThatHoldsTheSourcesIdentity)
{
    const std::string source = MakeImagePex("src.pex", {1});
    const std::string target = folder / "copy/dst.pex";
    fs::create_directories(folder / "copy");
    CPexAuxData data;
    data.m_strGUID = "NEW";
    data.m_strName = "Copied";
    ASSERT_TRUE(CPEXFileFactory::CopyPEXFile(source.c_str(), target.c_str(), &data, (folder / "no.xml").c_str(), true));
    EXPECT_EQ(1, Lines("OCR file not found " + (folder / "no.xml"), CXLOG_ERROR));
    EXPECT_NE(std::string::npos, EntryText(target, "auxdata.xml").find("<Document GUID=\"NEW\">"));
    EXPECT_EQ("image", EntryText(target, "p0.tif"));
    EXPECT_FALSE(CPEXFileFactory::CopyPEXFile(source.c_str(), target.c_str(), &data, "", true)); // exists

    WriteFile(folder / "ocr.xml", "<OCR/>");
    const std::string withOcr = folder / "copy/ocr.pex";
    ASSERT_TRUE(CPEXFileFactory::CopyPEXFile(source.c_str(), withOcr.c_str(), &data, (folder / "ocr.xml").c_str(), false));
    EXPECT_EQ("<OCR/>", EntryText(withOcr, "OCR.xml"));
    EXPECT_FALSE(data.m_bHasOcr); // the OCR went in through a copy of the record
    EXPECT_NE(std::string::npos, EntryText(withOcr, "auxdata.xml").find("<Ocr>"));

    // A source whose auxiliary data cannot be replaced leaves no copy behind.
    const std::string broken = folder / "broken.pex";
    WriteFile(broken, "not a zip");
    const std::string nothing = folder / "copy/nothing.pex";
    EXPECT_FALSE(CPEXFileFactory::CopyPEXFile(broken.c_str(), nothing.c_str(), &data, "", false));
    EXPECT_FALSE(fs::exists(nothing));
    EXPECT_EQ(2, std::distance(fs::directory_iterator(folder / "copy"), fs::directory_iterator()));
    // Nor does a copy killed on its way; the next copy takes its remains over.
    EXPECT_TRUE(killtest::KilledAtStep("staged-file-rename", [&] {
        CPEXFileFactory::CopyPEXFile(source.c_str(), nothing.c_str(), &data, "", false);
    }));
    EXPECT_FALSE(fs::exists(nothing));
    ASSERT_TRUE(CPEXFileFactory::CopyPEXFile(source.c_str(), nothing.c_str(), &data, "", true));
    EXPECT_EQ(3, std::distance(fs::directory_iterator(folder / "copy"), fs::directory_iterator()));
}

TEST_F(PexFiles, PortableExhibitFileWithItsVersionOneCopy)
{
    const std::string main = MakeImagePex("Doc.pex", {1, 1, 1});
    {
        CPortableExhibitFile file(main);
        EXPECT_FALSE(file.HasVersion1());
        EXPECT_EQ("", file.GetVersion1Path());
    }
    fs::create_directories(folder / "V1");
    fs::copy_file(main, folder / "V1/Doc.pex");
    std::unique_ptr<CPortableExhibitFile> file = CPEXFileFactory::OpenPortableExhibitFile(main.c_str());
    ASSERT_TRUE(file->HasVersion1());
    EXPECT_EQ(folder / "V1/Doc.pex", file->GetVersion1Path());
    EXPECT_EQ("Name Doc.pex", file->GetName());
    EXPECT_EQ(3u, file->GetPageCount());
    EXPECT_FALSE(file->HasOcr());
    file->ReadVersion1File();
    CPortableExhibitFile::CPEXFile& pages = *file->GetMainFile();
    pages.ExtractPages();
    ASSERT_EQ(3u, pages.m_aImageFiles.size());
    EXPECT_EQ("i0.tif", pages.m_aImageFiles[0].m_strName);
    EXPECT_EQ("image", ReadFile(pages.m_aImageFiles[0].m_strPath.GetString()));
    EXPECT_EQ(0u, std::string(pages.m_aImageFiles[0].m_strPath).find(pages.GetTempFolder().GetString()));
    pages.m_aImageFiles[0].m_strName = "kept";
    pages.ExtractPages(); // the list holds entries: nothing
    EXPECT_EQ("kept", pages.m_aImageFiles[0].m_strName);
    file->GetVersion1File()->ExtractPages();

    EXPECT_THROW(file->MoveUp(0), CInvalidArgException);
    EXPECT_THROW(file->MoveDown(2), CInvalidArgException);
    file->MoveDown(0);
    EXPECT_EQ("i1.tif", pages.m_aImageFiles[0].m_strName);
    EXPECT_EQ("i1.tif", file->GetVersion1File()->m_aImageFiles[0].m_strName);
    file->AddImageFile(Image("extra.pdf").c_str(), nullptr);
    EXPECT_EQ(4u, file->GetVersion1File()->m_aImageFiles.size());
    EXPECT_TRUE(pages.HasPdfImage());
    file->RemoveImageFile(1);
    EXPECT_EQ(3u, file->GetVersion1File()->m_aImageFiles.size());
    EXPECT_THROW(file->RemoveImageFile(3), CInvalidArgException);
    file->RemoveImageFile(2); // the PDF: the copy's whole list goes
    EXPECT_TRUE(file->GetVersion1File()->m_aImageFiles.empty());
    std::vector<CString> paths;
    pages.GetImagePaths(paths);
    EXPECT_EQ(2u, paths.size());

    // A new OCR file goes in; a failing insertion throws and keeps OCR.xml in the folder.
    WriteFile(pages.GetOcrTempPath().GetString(), "<OCR>new</OCR>");
    EXPECT_EQ((fs::path(pages.GetTempFolder().GetString()) / "GUID-Doc.pex.xml").string(), pages.GetOcrTempPath().GetString());
    ASSERT_TRUE(pages.UpdateOcr());
    EXPECT_EQ("<OCR>new</OCR>", EntryText(main, "OCR.xml"));
    EXPECT_TRUE(pages.m_pAuxData->m_bHasOcr);
    EXPECT_TRUE(file->RemoveOcr());
    EXPECT_EQ("<no entry>", EntryText(main, "OCR.xml"));
    WriteFile(pages.GetOcrTempPath().GetString(), "<OCR>again</OCR>");
    WriteFile(main, "damaged");
    try {
        pages.UpdateOcr();
        ADD_FAILURE() << "nothing thrown";
    } catch (const CPortableExhibitException& e) {
        EXPECT_EQ("Failed to update PEX file with OCR data!", e.m_strMessage);
        EXPECT_EQ(main, e.m_strFile);
        EXPECT_EQ("PortableExhibitFile", e.m_strSourceFile);
    }
    EXPECT_EQ("<OCR>again</OCR>", ReadFile((fs::path(pages.GetTempFolder().GetString()) / "OCR.xml").string()));
    EXPECT_EQ("damaged", ReadFile(main));
}

TEST_F(PexFiles, PortableExhibitFileFailures)
{
    const std::string missing = folder / "missing.pex";
    try {
        CPEXFileFactory::OpenPortableExhibitFile(missing.c_str());
        ADD_FAILURE() << "nothing thrown";
    } catch (const CPortableExhibitException& e) {
        EXPECT_EQ("Failed to open file!", e.m_strMessage);
        EXPECT_EQ(missing, e.m_strFile);
    }
    // A GUID read from the file names the OCR file only when it is a plain file name.
    const std::string odd = folder / "odd.pex";
    ASSERT_TRUE(pextest::MakeZip(odd, folder.Path(),
                                 {{"auxdata.xml", "<AuxData><Document GUID=\"../../x\"><Pages/><Annotations/>"
                                                  "</Document></AuxData>"}}));
    CPortableExhibitFile::CPEXFile file(odd);
    EXPECT_THROW(file.GetOcrTempPath(), CPortableExhibitException);
    EXPECT_THROW(file.UpdateOcr(), CPortableExhibitException);
}
