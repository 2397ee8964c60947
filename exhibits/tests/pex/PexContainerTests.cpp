// PEX containers: the layout the writer makes, its changes in place, a failing or killed write
// that leaves the container as it was, and the reader over containers the writer made and zips
// built from the layout by hand.
#include "exhibits/pex/CPexAuxData.h"
#include "exhibits/pex/CReaderPEX.h"
#include "exhibits/pex/CWriterPEX.h"
#include "exhibits/tests/pex/support/PexTestSupport.h"
#include "fileutil/xml/CZipXmlDoc.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"
#include "platform/win/tests/support/KilledAtStep.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include "platform/win/WinFileLock.h"
#include "platform/win/WinHandle.h"

#include <cstring>
#include <fcntl.h>
#include <regex>
#include <sys/stat.h>

using pextest::EntryNames;
using pextest::EntryText;
using pextest::ReadFile;
using pextest::WriteFile;
namespace fs = std::filesystem;

namespace {
using Names = std::vector<std::string>;

// The helpers build on each other: Source puts bytes under src/, PageList chains such files as
// pages, and Make turns a chain into a container at path and returns its bytes. Tests keep those
// bytes and compare them with the file later to show that a failed write changed nothing.
struct PexContainer : ::testing::Test {
    std::string Source(const std::string& name, const std::string& bytes)
    {
        WriteFile(folder / ("src/" + name), bytes);
        return folder / ("src/" + name);
    }
    // A chain of page items, one per name.
    std::unique_ptr<CAddFilePEXList> PageList(const std::vector<std::string>& names)
    {
        auto list = std::make_unique<CAddFilePEXList>(true);
        // The text of a page carries its source name, so a test can tell which page landed in
        // which entry: "b.TIF" holds "page b.TIF" even when it is stored as p1.TIF.
        for (const std::string& name : names)
            list->Add("", nullptr, Source(name, "page " + name).c_str(), "", 1);
        return list;
    }
    // Create also fills in data with the page ids, types and entry names, so tests can pass the
    // same object on to later changes of the container.
    std::string Make(CPexAuxData& data, const std::vector<std::string>& pages = {"a.pdf"})
    {
        auto list = PageList(pages);
        // EXPECT rather than ASSERT, because a gtest ASSERT can only be used in a function that
        // returns void. After a failure the helper goes on and returns whatever is at path.
        EXPECT_TRUE(CWriterPEX().Create(path.c_str(), &data, list->GetFirst(), nullptr, nullptr, nullptr));
        return ReadFile(path);
    }
    static bool IsGuid(const CString& text)
    {
        // regex_match has to cover the whole text, so braces, spaces or lower-case digits make it
        // fail.
        return std::regex_match(text.GetString(), std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"));
    }

    // Must stay the first member: home and path are initialised from it in order of declaration,
    // and it is destroyed after both of them.
    TestFolder folder;
    kestrintest::CHome home{folder.Path() + "/home"};
    std::string path = folder / "out/deep/Doc.pex"; // its folders do not exist yet
};
} // namespace

TEST_F(PexContainer, CreateLaysOutTheEntriesAndDescribesThem)
{
    CPexAuxData data;
    data.m_strGUID = "DOC";
    // The three names cover a plain extension, one in upper case and none at all. They become
    // p0.pdf, p1.TIF and p2: the index gives the stem, and the extension keeps its case.
    auto pages = PageList({"a.pdf", "b.TIF", "c"});
    // An id set beforehand is kept, while a page without one gets a new GUID; both cases are
    // checked below.
    pages->GetFirst()->m_strID = "KEEP";
    CAddFilePEXList ocr(true), attachments(true), pageML(true);
    // The source name does not matter for OCR and PageML: ocr.xml is stored as OCR.xml and pm.xml
    // as PAGEML.xml.
    ocr.Add("", "", Source("ocr.xml", "<OCR/>").c_str(), "", 1);
    attachments.Add("", "memo.doc", Source("memo.doc", "memo").c_str(), "", 1);
    // With no name given, an attachment takes the file name of its source, here sheet.xls. The one
    // above has its own name and no id, this one the reverse.
    attachments.Add("ATT2", nullptr, Source("sheet.xls", "sheet").c_str(), "", 1);
    pageML.Add("", "", Source("pm.xml", "<PageML/>").c_str(), "", 1);
    ASSERT_TRUE(CWriterPEX().Create(path.c_str(), &data, pages->GetFirst(), ocr.GetFirst(), attachments.GetFirst(),
                                    pageML.GetFirst()));
    EXPECT_EQ((Names{"auxdata.xml", "p0.pdf", "p1.TIF", "p2", "OCR.xml", "memo.doc", "sheet.xls", "PAGEML.xml"}),
              EntryNames(path));
    EXPECT_EQ("page b.TIF", EntryText(path, "p1.TIF"));
    // ASSERT, since the loop below dereferences GetPage for the indexes 0 to 2.
    ASSERT_EQ(3u, data.m_nPageCount);
    const char* types[] = {"PDF", "TIF", "IMAGE"};
    for (uint32_t i = 0; i < 3; ++i) {
        // Page numbers count from one while entry names count from zero, so p0.pdf is page 1.
        EXPECT_EQ(static_cast<int32_t>(i + 1), data.GetPage(i)->m_nNumber);
        EXPECT_EQ(types[i], data.GetPage(i)->m_strType);
    }
    EXPECT_EQ("KEEP", data.GetPage(0)->m_file.m_strID);
    EXPECT_TRUE(IsGuid(data.GetPage(1)->m_file.m_strID));
    EXPECT_EQ("p2", data.GetPage(2)->m_file.m_strFileName);
    EXPECT_EQ("c", data.GetPage(2)->m_strOriginal);
    EXPECT_TRUE(data.m_bHasOcr && data.m_bHasPageML);
    EXPECT_EQ("PAGEML.xml", data.m_filePageML.m_strFileName);
    EXPECT_EQ("ATT2", data.GetAttachment(1)->m_strID);
    // The stored description must equal what the caller's object gives when written now, so Create
    // has to put its ids, names and types into data and not only into the file.
    EXPECT_EQ(pextest::Written(data), EntryText(path, "auxdata.xml"));
    EXPECT_EQ(3u, data.m_nDocumentPageCount);
    // No working file is left beside the container.
    EXPECT_EQ(1, std::distance(fs::directory_iterator(fs::path(path).parent_path()), fs::directory_iterator()));
}

TEST_F(PexContainer, PageTypesByNameAndTextRecords)
{
    // Extensions match in either case, but only listed spellings count: .tiff and .TIF both give
    // TIF, while .jpeg falls back to IMAGE although .JPG gives JPEG. A bare "pdf" has no dot,
    // hence no extension, and is IMAGE too.
    struct {
        const char* name;
        const char* type;
    } const table[] = {{"x.pdf", "PDF"}, {"x.tiff", "TIF"}, {"X.TIF", "TIF"}, {"x.jb2", "JBIG2"},
                       {"x.JPG", "JPEG"}, {"x.png", "PNG"}, {"x.jpeg", "IMAGE"}, {"pdf", "IMAGE"}};
    CPexAuxData image;
    for (const auto& row : table)
        EXPECT_EQ(row.type, CWriterPEX::PageType(image, row.name)) << row.name;
    CPexAuxData text;
    // With the image flag off, a .txt page gets the type TEXT; its entry is still named by index
    // and extension.
    text.m_bIsImage = false;
    Make(text, {"notes.txt"});
    EXPECT_EQ("TEXT", text.GetPage(0)->m_strType);
    EXPECT_EQ((Names{"auxdata.xml", "p0.txt"}), EntryNames(path));
}

TEST_F(PexContainer, ReferencesAreReplacedInPlaceOrAppended)
{
    CPexAuxData data;
    Make(data, {"a.pdf", "b.pdf"});
    CWriterPEX writer;
    CAddFilePEX ocr;
    ocr.m_strSourcePath = Source("ocr1.xml", "<OCR>1</OCR>");
    // A null item is an error for InsertOCR, whereas InsertRTF further down takes null as a
    // request to remove the entry.
    EXPECT_FALSE(writer.InsertOCR(path.c_str(), &data, nullptr));
    ASSERT_TRUE(writer.InsertOCR(path.c_str(), &data, &ocr));
    EXPECT_EQ((Names{"auxdata.xml", "p0.pdf", "p1.pdf", "OCR.xml"}), EntryNames(path));
    // The generated id is written back to the caller's item as well as into data, and the two must
    // agree.
    EXPECT_TRUE(IsGuid(ocr.m_strID));
    EXPECT_EQ(ocr.m_strID, data.m_fileOcr.m_strID);
    CAddFilePEX rtf;
    rtf.m_strSourcePath = Source("doc.rtf", "{\\rtf1}");
    ASSERT_TRUE(writer.InsertRTF(path.c_str(), &data, &rtf));
    CAddFilePEX again;
    again.m_strSourcePath = Source("ocr2.xml", "<OCR>2</OCR>");
    // A second insert replaces the entry where it stands. OCR.xml stays ahead of RTF.rtf in the
    // list below, which it would not if it were removed and appended again.
    ASSERT_TRUE(writer.InsertOCR(path.c_str(), &data, &again));
    EXPECT_EQ((Names{"auxdata.xml", "p0.pdf", "p1.pdf", "OCR.xml", "RTF.rtf"}), EntryNames(path));
    EXPECT_EQ("<OCR>2</OCR>", EntryText(path, "OCR.xml"));
    EXPECT_NE(std::string::npos, EntryText(path, "auxdata.xml").find("<RTF>"));
    // Removal through null also clears the flag and the id in data, so the description no longer
    // refers to an entry that is gone.
    ASSERT_TRUE(writer.InsertRTF(path.c_str(), &data, nullptr));
    EXPECT_FALSE(data.m_bHasRTF);
    EXPECT_EQ("", data.m_fileRTF.m_strID);
    ASSERT_TRUE(writer.RemoveOCR(path.c_str(), &data));
    EXPECT_FALSE(data.m_bHasOcr);
    EXPECT_EQ((Names{"auxdata.xml", "p0.pdf", "p1.pdf"}), EntryNames(path));
    // After a run of inserts and removals the object and the stored description must still match
    // exactly.
    EXPECT_EQ(pextest::Written(data), EntryText(path, "auxdata.xml"));

    CAddFilePEX pageML;
    pageML.m_strSourcePath = Source("pm.xml", "<P/>");
    ASSERT_TRUE(writer.InsertPageML(path.c_str(), &data, &pageML));
    ASSERT_TRUE(writer.RemovePageML(path.c_str(), &data));
    EXPECT_EQ((Names{"auxdata.xml", "p0.pdf", "p1.pdf"}), EntryNames(path));

    // Only the description changes here; the other entries keep their names and order.
    data.m_strName = "Renamed";
    ASSERT_TRUE(writer.UpdateAuxData(path.c_str(), &data));
    EXPECT_EQ((Names{"auxdata.xml", "p0.pdf", "p1.pdf"}), EntryNames(path));
    EXPECT_NE(std::string::npos, EntryText(path, "auxdata.xml").find("<Name>Renamed</Name>"));
}

TEST_F(PexContainer, UpdateTakesItemsWithoutASourceFromTheOldContainer)
{
    CPexAuxData data;
    auto pages = PageList({"a.pdf", "b.pdf"});
    CAddFilePEXList ocr(true);
    ocr.Add("OCR-ID", "", Source("ocr.xml", "<OCR/>").c_str(), "", 1);
    ASSERT_TRUE(CWriterPEX().Create(path.c_str(), &data, pages->GetFirst(), ocr.GetFirst(), nullptr, nullptr));
    // The second page first, an old page by id, a new one from disk.
    CAddFilePEXList update(true);
    // An empty source path means the bytes come from the old container, found by id. The ids are
    // those that Create put into data.
    update.Add(data.GetPage(1)->m_file.m_strID, "b.pdf", "", "", 1);
    update.Add("", "c.png", Source("c.png", "page c").c_str(), "", 1);
    // This item has neither a source nor a known id, so the whole update has to fail, even though
    // the two items before it could be served.
    update.Add("NOSUCH", "lost.pdf", "", "", 1);
    CAddFilePEXList keepOcr(true);
    keepOcr.Add("OCR-ID", "", "", "", 1);
    // Updates work on copies, so data keeps the ids of the first container and the second attempt
    // can still look them up after the first has failed.
    CPexAuxData described(data);
    EXPECT_FALSE(CWriterPEX().Update(path.c_str(), &described, update.GetFirst(), keepOcr.GetFirst(), nullptr, nullptr));
    EXPECT_EQ((Names{"auxdata.xml", "p0.pdf", "p1.pdf", "OCR.xml"}), EntryNames(path)); // the one it lacks fails it
    CAddFilePEXList update2(true);
    update2.Add(data.GetPage(1)->m_file.m_strID, "b.pdf", "", "", 1);
    update2.Add("", "c.png", Source("c.png", "page c").c_str(), "", 1);
    CAddFilePEXList keepOcr2(true);
    keepOcr2.Add("ocr-id", "", "", "", 1); // ids compare without case
    CPexAuxData described2(data);
    ASSERT_TRUE(CWriterPEX().Update(path.c_str(), &described2, update2.GetFirst(), keepOcr2.GetFirst(), nullptr, nullptr));
    // Entries are named by their new position: the old p1.pdf is now p0.pdf, and the new image
    // becomes p1.png. The text checked next proves that the bytes moved along with the name.
    EXPECT_EQ((Names{"auxdata.xml", "p0.pdf", "p1.png", "OCR.xml"}), EntryNames(path));
    EXPECT_EQ("page b.pdf", EntryText(path, "p0.pdf"));
    EXPECT_EQ("<OCR/>", EntryText(path, "OCR.xml"));
    EXPECT_EQ("PNG", described2.GetPage(1)->m_strType);
}

TEST_F(PexContainer, AFailingStepLeavesTheContainerAsItWas)
{
    CPexAuxData data;
    const std::string before = Make(data);
    CWriterPEX writer;
    // An unreadable source.
    CAddFilePEXList missing(true);
    missing.Add("", "x.pdf", (folder / "none.pdf").c_str(), "", 1);
    // Failed Create calls get an object of their own, so that data still describes the container
    // at path when InsertOCR and UpdateAuxData use it.
    CPexAuxData fresh;
    EXPECT_FALSE(writer.Create(path.c_str(), &fresh, missing.GetFirst(), nullptr, nullptr, nullptr));
    EXPECT_EQ(before, ReadFile(path));
    CAddFilePEX ocr;
    ocr.m_strSourcePath = (folder / "none.xml").c_str();
    EXPECT_FALSE(writer.InsertOCR(path.c_str(), &data, &ocr));
    EXPECT_EQ(before, ReadFile(path));
    // Another writer of the same container holds its staged file.
    {
        const std::string staged = path + ".~staged";
        // The test plays the other writer inside one process, so the lock has to count between two
        // descriptors of the same process for the calls below to be turned away.
        WinFd fd(::open(staged.c_str(), O_RDWR | O_CREAT, 0644));
        // Try returns at once instead of waiting. Without the lock in hand the failures expected
        // below would prove nothing, hence ASSERT.
        ASSERT_TRUE(LockFileFd(fd.Get(), FileLockKind::Exclusive, FileLockWait::Try));
        auto pages = PageList({"z.pdf"});
        EXPECT_FALSE(writer.Create(path.c_str(), &fresh, pages->GetFirst(), nullptr, nullptr, nullptr));
        // A change of the description goes through the same staged file as a full Create, so it is
        // refused as well.
        EXPECT_FALSE(writer.UpdateAuxData(path.c_str(), &data));
        EXPECT_EQ(before, ReadFile(path));
        ::unlink(staged.c_str());
    }
    // The final rename fails: the target is a folder that is not empty.
    const std::string folderTarget = folder / "dir.pex";
    // Creates dir.pex and a folder inside it in one call, which is what makes the target
    // impossible to replace by a file.
    fs::create_directories(folderTarget + "/inside");
    auto pages = PageList({"z.pdf"});
    EXPECT_FALSE(writer.Create(folderTarget.c_str(), &fresh, pages->GetFirst(), nullptr, nullptr, nullptr));
    // Here the writer fails on its own and is not killed, so it has to remove its staged file
    // itself.
    EXPECT_FALSE(fs::exists(folderTarget + ".~staged"));
    // A container that is not there is not made by a change.
    EXPECT_FALSE(writer.UpdateAuxData((folder / "none.pex").c_str(), &data));
    EXPECT_FALSE(fs::exists(folder / "none.pex"));
}

TEST_F(PexContainer, AKilledWriteLeavesTheContainerAndTheNextWriteTakesItsRemainsOver)
{
    CPexAuxData data;
    const std::string before = Make(data);
    // The three steps all come before the new file takes the container's name, so the old bytes
    // must still be at path after each one. Nothing is cleaned up between rounds, so the later
    // rounds also run over what the earlier ones left.
    for (const char* step : {"pex-auxdata-written", "pex-zip-written", "staged-file-rename"}) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(killtest::KilledAtStep(step, [&] {
            CPexAuxData other;
            other.m_strName = "Other";
            auto pages = PageList({"k.pdf"});
            CWriterPEX().Create(path.c_str(), &other, pages->GetFirst(), nullptr, nullptr, nullptr);
        }));
        EXPECT_EQ(before, ReadFile(path));
    }
    // The same check for a change in place, which starts from the existing container instead of a
    // list of pages.
    EXPECT_TRUE(killtest::KilledAtStep("staged-file-rename", [&] {
        // The copy keeps the name "Other" out of data, which is used for the real update
        // afterwards.
        CPexAuxData copy(data);
        copy.m_strName = "Other";
        CWriterPEX().UpdateAuxData(path.c_str(), &copy);
    }));
    EXPECT_EQ(before, ReadFile(path));
    data.m_strName = "After";
    ASSERT_TRUE(CWriterPEX().UpdateAuxData(path.c_str(), &data));
    EXPECT_NE(std::string::npos, EntryText(path, "auxdata.xml").find("<Name>After</Name>"));
    // One file in the folder means that the successful write has used up or removed the staged
    // remains of the killed ones.
    EXPECT_EQ(1, std::distance(fs::directory_iterator(fs::path(path).parent_path()), fs::directory_iterator()));
}

TEST_F(PexContainer, PdfCacheDescription)
{
    CPexAuxData source;
    source.m_strGUID = "G";
    source.m_strName = "N";
    source.m_nAuxDataVersion = 1;
    std::vector<std::unique_ptr<CPexAuxDataPage>> pages;
    pages.push_back(std::make_unique<CPexAuxDataPage>());
    pages.back()->m_strOriginal = "orig.pdf";
    // A page item may stand for several pages: two from this one and one from the item below,
    // whose count is left at its default, give the three Page elements expected later.
    pages.back()->m_nPages = 2;
    pages.push_back(std::make_unique<CPexAuxDataPage>());
    source.SetPages(std::move(pages));
    const std::string file = folder / "cache.xml";
    {
        FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_TRUE(CWriterPEX().CreatePDFCacheAuxData(&source, 150, out));
        // The writer leaves the stream open for its caller. It has to be closed before the file is
        // read back, or buffered text could be missing.
        std::fclose(out);
    }
    const std::string text = ReadFile(file);
    // The ID and the file name count from zero and Number from one, so the first element has p0, 1
    // and p0.jpg. Line ends are CRLF, and ids are in lower case here, unlike those IsGuid accepts.
    // All matches need orig.pdf, also the one for the item that has no original name of its own.
    const std::regex page("<Page ID=\"p(\\d)\" Number=\"(\\d)\" Type=\"JPEG\" Pages=\"1\">\r\n    <Original>orig.pdf"
                          "</Original>\r\n    <File ID=\"[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\">"
                          "p(\\d).jpg</File>\r\n    <NativeDPI>150</NativeDPI>");
    int n = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), page); it != std::sregex_iterator(); ++it, ++n) {
        EXPECT_EQ(std::to_string(n), (*it)[1].str());
        EXPECT_EQ(std::to_string(n + 1), (*it)[2].str());
        EXPECT_EQ(std::to_string(n), (*it)[3].str());
    }
    // The loop checks only what matched, so this count is what catches an element that is missing
    // or laid out differently.
    EXPECT_EQ(3, n);
    EXPECT_NE(std::string::npos, text.find("<Document GUID=\"G\">\r\n\r\n  <Name>N</Name>"));
    EXPECT_NE(std::string::npos, text.find("<AuxDataVersion>1</AuxDataVersion>"));
    CPexAuxData empty;
    FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_TRUE(CWriterPEX().CreatePDFCacheAuxData(&empty, 150, out));
    std::fclose(out);
    // Without pages the Pages element is still written, with a zero count and nothing in it.
    EXPECT_NE(std::string::npos, ReadFile(file).find("  <Pages Number=\"0\">\r\n  </Pages>\r\n"));
    EXPECT_FALSE(CWriterPEX().CreatePDFCacheAuxData(&empty, 150, nullptr));
}

// ---- the reader ----

namespace {
// Written by hand so that the reader is tested without the writer. Its pages name a normal entry,
// an empty one and one whose path leads out of the folder.
const std::string kAux = "<?xml version=\"1.0\"?><AuxData><Document GUID=\"G\"><Name>N</Name><Pages>"
                         "<Page><File ID=\"1\">p0.pdf</File></Page><Page><File ID=\"2\">empty</File></Page>"
                         "<Page><File ID=\"3\">../x</File></Page></Pages><Annotations/></Document></AuxData>";
} // namespace

TEST_F(PexContainer, ReaderOpensOnlyContainersWithAuxiliaryData)
{
    const std::string plain = folder / "plain.zip";
    ASSERT_TRUE(pextest::MakeZip(plain, folder.Path(), {{"readme.txt", "x"}}));
    const std::string good = folder / "good.pex";
    // The description is stored in mixed case on purpose.
    ASSERT_TRUE(pextest::MakeZip(good, folder.Path(), {{"AuxData.XML", kAux}, {"p0.pdf", "PDF"}}));
    CReaderPEX reader;
    EXPECT_FALSE(reader.Open(nullptr));
    EXPECT_FALSE(reader.Open((folder / "none.pex").c_str()));
    EXPECT_FALSE(reader.Open(plain.c_str()));
    // Failed opens must leave the reader closed and usable, as the same object opens the good
    // container next.
    EXPECT_FALSE(reader.IsOpen());
    ASSERT_TRUE(reader.Open(good.c_str())); // the name is found whatever its case
    EXPECT_FALSE(reader.Open(good.c_str())); // one container a reader
    CPexAuxData data;
    ASSERT_TRUE(reader.ReadAuxData(&data, 5));
    EXPECT_EQ("N", data.m_strName);
    char* buffer = nullptr;
    unsigned long length = 0;
    // The buffer is the caller's to release with free, and length counts just the bytes of the
    // entry.
    ASSERT_TRUE(reader.GetAuxDataBuffer(&buffer, &length));
    EXPECT_EQ(kAux, std::string(buffer, length));
    std::free(buffer);
    EXPECT_FALSE(reader.ReadAuxData(nullptr, 1));
}

TEST_F(PexContainer, ReaderExtractsEntriesSafelyAndOnce)
{
    const std::string pex = folder / "r.pex";
    // MakeZip keeps its source files under plain numbered names, so the unsafe names exist only
    // inside the zip and never touch the disk here.
    ASSERT_TRUE(pextest::MakeZip(pex, folder.Path(),
                                 {{"auxdata.xml", kAux},
                                  {"p0.pdf", "PDF"},
                                  {"empty", ""},
                                  {"../x", "out"},
                                  {"/abs", "out"},
                                  {"C:x", "out"},
                                  {"a\\..\\x", "out"},
                                  {"OCR.xml", "<OCR><broken></OCR>"},
                                  {"PAGEML.xml", "<PageML/>"}}));
    // Declared outside the block so that the path can still be checked once the reader is gone.
    std::string extracted;
    {
        CReaderPEX reader;
        ASSERT_TRUE(reader.Open(pex.c_str()));
        CPexAuxData data;
        ASSERT_TRUE(reader.ReadAuxData(&data, static_cast<unsigned long>(-1)));
        CString first, second;
        ASSERT_TRUE(reader.GetPageFile(data.GetPage(0), first));
        EXPECT_EQ("PDF", ReadFile(first.GetString()));
        // Changing the extracted file makes a second extraction visible: had the reader written
        // the entry again, the text would be "PDF" and not "changed".
        WriteFile(first.GetString(), "changed");
        ASSERT_TRUE(reader.GetPageFile(data.GetPage(0), second));
        EXPECT_EQ(first, second);
        EXPECT_EQ("changed", ReadFile(second.GetString())); // not written again
        extracted = first.GetString();

        char* buffer = nullptr;
        unsigned long length = 7;
        // An empty entry counts as a failure for GetFile, even though it is in the container.
        EXPECT_FALSE(reader.GetFile(data.GetPage(1), &buffer, &length)); // size 0
        ASSERT_TRUE(reader.GetFile(data.GetPage(0), &buffer, &length));
        EXPECT_EQ("PDF", std::string(buffer, length));
        std::free(buffer);
        EXPECT_FALSE(reader.GetFile(nullptr, &buffer, &length));

        // The forms are a parent step, an absolute path, a drive prefix and a parent step with
        // backslashes. The last has to be refused even where a backslash is an ordinary character
        // in file names.
        for (const char* unsafe : {"../x", "/abs", "C:x", "a\\..\\x"}) {
            const CPexAuxDataFile file("", unsafe);
            CString path;
            EXPECT_FALSE(reader.GetAttachmentFile(&file, path)) << unsafe;
        }
        // "../x" would land one level above the extraction folder: with the page at T/d/p0.pdf,
        // that is T/x.
        EXPECT_FALSE(fs::exists(fs::path(extracted).parent_path().parent_path() / "x"));
        CString none;
        EXPECT_FALSE(reader.GetRtfFile(none));
        // The same entry gives null as a parsed document but can still be extracted as a file
        // below, because extraction does not look at the XML.
        EXPECT_EQ(nullptr, reader.GetOcrXml()); // malformed
        // The caller owns the returned document.
        std::unique_ptr<CZipXmlDoc> pageML(reader.GetPageML());
        ASSERT_NE(nullptr, pageML);
        EXPECT_EQ("PageML", XMLDoc::GetNodeName(pageML->GetDocumentElement()));
        CString ocr;
        EXPECT_TRUE(reader.GetOcrFile(ocr)); // still usable
        EXPECT_FALSE(reader.Reserved2());
        EXPECT_FALSE(reader.Reserved3());
    }
    // Extracted files last only as long as the reader, so a caller that needs one for longer has
    // to copy it.
    EXPECT_FALSE(fs::exists(extracted));
}

namespace {
// Makes the directory (and the local header) claim fewer bytes than the entry holds.
void Understate(const std::string& zipPath, const std::string& name, uint32_t claimed)
{
    // A zip states the uncompressed size twice: in the central directory at offset 24, with the
    // name at 46, and in the local header at offset 22, with the name at 30. Both are overwritten
    // with four bytes in place, so no offset in the file shifts. The name is compared as a prefix,
    // so it must not begin another entry's name.
    std::string bytes = ReadFile(zipPath);
    auto patch = [&](size_t at) { std::memcpy(&bytes[at], &claimed, 4); };
    for (size_t at = 0; (at = bytes.find(std::string("PK\x01\x02", 4), at)) != std::string::npos; at += 4)
        if (bytes.compare(at + 46, name.size(), name) == 0)
            patch(at + 24);
    for (size_t at = 0; (at = bytes.find(std::string("PK\x03\x04", 4), at)) != std::string::npos; at += 4)
        if (bytes.compare(at + 30, name.size(), name) == 0)
            patch(at + 22);
    WriteFile(zipPath, bytes);
}
} // namespace

TEST_F(PexContainer, AnEntryLargerThanItClaimsIsRefused)
{
    const std::string pex = folder / "big.pex";
    ASSERT_TRUE(pextest::MakeZip(pex, folder.Path(), {{"auxdata.xml", kAux}, {"p0.pdf", std::string(100000, 'x')}}));
    Understate(pex, "p0.pdf", 10);
    CReaderPEX reader;
    // Opening still works, since only the page's size was altered and the description is intact.
    ASSERT_TRUE(reader.Open(pex.c_str()));
    CPexAuxData data;
    ASSERT_TRUE(reader.ReadAuxData(&data, 5));
    char* buffer = nullptr;
    unsigned long length = 0;
    // The entry must be refused outright, not cut to the 10 bytes it claims. The buffer stays
    // null, so there is nothing to free.
    EXPECT_FALSE(reader.GetFile(data.GetPage(0), &buffer, &length));
    EXPECT_EQ(nullptr, buffer);
}

TEST_F(PexContainer, OpenWithHandleLeavesTheCallersFileOpen)
{
    CPexAuxData data;
    data.m_strName = "Handle";
    Make(data);
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(nullptr, file);
    {
        // The inner block ends the reader's life before the file is used again, so its cleanup is
        // covered by the checks that follow.
        CReaderPEX reader;
        ASSERT_TRUE(reader.OpenWithHandle(file));
        CPexAuxData read;
        ASSERT_TRUE(reader.ReadAuxData(&read, 1));
        EXPECT_EQ("Handle", read.m_strName);
    }
    // The reader may have moved the position, so the test goes back to the start before it reads
    // the "PK" that opens the zip.
    EXPECT_EQ(0, std::fseek(file, 0, SEEK_SET));
    char magic[2] = {};
    EXPECT_EQ(2u, std::fread(magic, 1, 2, file));
    EXPECT_EQ('P', magic[0]);
    std::fclose(file);
}
