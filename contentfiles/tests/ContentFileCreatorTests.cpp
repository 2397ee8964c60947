// The content file creator: the road each first file takes, the content kinds and permission
// levels, the temporary folder and what a killed import leaves of it, and the image road into a
// folder store with the page files it gathers, the factory's reasons and the placement.
#include "contentfiles/tests/support/FolderStoreCreator.h"

#include "casedata/DataUtilityInterfaces.h"
#include "exhibits/errors/CMultiErrMgr.h"
#include "exhibits/pex/CPEXFileFactory.h"
#include "exhibits/pex/CPexAuxData.h"
#include "exhibits/pex/CReaderPEX.h"
#include "fileutil/files/XFileSys.h"
#include "images/tests/support/PexTestFiles.h"
#include "platform/win/tests/support/KilledAtStep.h"
#include "viewertechctrl/binding/ViewerTechBinding.h"
#include "wizard/loadfile/CDataImportData.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using contentfilestest::CFolderStoreCreator;

namespace {

// Import hands this name to the creator, so the tests know beforehand that the result is
// <store>/<kGuid>.pex. Because the name is the same each time, a test that imports twice has to
// remove the first PEX in between.
const char* const kGuid = "0f8fad5b-d9cb-469f-a165-70867728950e";

class CSilentProgress : public IDataUtilityProgressInterface {
public:
    void SetValues(int, int, int, int) override {}
    // A null caption is kept as an empty text, because a std::string must not be built from a null
    // pointer. Each call adds one entry, so the tests can compare the number and order of steps.
    void Step(int, const char* caption, const char*) override { texts.emplace_back(caption ? caption : ""); }
    void Done() override {}
    std::vector<std::string> texts;
};

// Records the road the dispatch chose instead of taking it.
class CRoadRecorder : public CFolderStoreCreator {
public:
    using CFolderStoreCreator::CFolderStoreCreator;
    bool ImportAsImage(CDataImportData&, const std::string&, uint32_t&, CMultiErrMgr&,
                       IDataUtilityProgressInterface*) override
    {
        road = "image";
        return true;
    }
    bool ImportAsViewerTech(CDataImportData&, const std::string&, uint32_t&, CMultiErrMgr&,
                            IDataUtilityProgressInterface&) override
    {
        road = "filter";
        return true;
    }
    bool ImportAsPEX(const std::string&, CDataImportData&, std::string&, bool&, uint32_t&, CMultiErrMgr&,
                     IDataUtilityProgressInterface&) override
    {
        road = "pex";
        return true;
    }
    // Stays "none" when the dispatch calls none of the three overrides, which is how a file that
    // is accepted but not imported shows up.
    std::string road = "none";
};

// The placement of a built file, reached directly for the factory's codes.
class CPlacer : public CFolderStoreCreator {
public:
    using CFolderStoreCreator::CFolderStoreCreator;
    using CFolderStoreCreator::PlaceBuiltFile;
};

// Saves fail for the extensions given, as a page the JBIG2 or JPEG writer refuses.
class CRefusingImage : public QvImage::CQvImageFIImpl {
public:
    // The refused endings carry their dot and are compared with case, so ".jb2" refuses
    // "c_1_0.jb2" but would let "c_1_0.JB2" through to the real writer.
    explicit CRefusingImage(std::vector<std::string> refused) : CQvImageFIImpl(false), m_refused(std::move(refused)) {}
    int Save(const CString& path, bool adjust) override
    {
        // The size is tested first, since substr would otherwise get a wrapped-around start for a
        // path shorter than the ending. Returning 0 reports a failed save without writing a file,
        // so the creator has to turn to its next format.
        for (const std::string& ext : m_refused)
            if (path.str().size() >= ext.size() && path.str().substr(path.str().size() - ext.size()) == ext)
                return 0;
        return CQvImageFIImpl::Save(path, adjust);
    }

private:
    std::vector<std::string> m_refused;
};

// Gives each test a home with its own temporary folder, and checks after each that the imports
// cleaned up. The helpers write source files into that home, Import runs them through a creator,
// and StoredPages reads the result back from the store.
class ContentFileCreator : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: the folder has to exist and TMPDIR has to name it before m_temp is
        // read, or Leftovers would look through some other temporary folder.
        fs::create_directories(home.Path("tmp"));
        setenv("TMPDIR", home.Path("tmp").c_str(), 1);
        m_temp = XFileSys::GetTempPath();
    }
    void TearDown() override
    {
        // The image maker is static and outlives the fixture, so a refusing one set by a test
        // would otherwise still serve the tests after it.
        CKestrinDBContentFileCreator::SetImageMaker(nullptr);
        // No import leaves a temporary folder or its journal behind.
        EXPECT_EQ(Leftovers(), std::vector<std::string>());
        unsetenv("TMPDIR");
    }
    // Looks only at the top level of the temporary folder and only at names that start with
    // "~QVTEMP"; rfind with position 0 is a plain prefix test. Other files there do not count as
    // leftovers.
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(m_temp))
            if (e.path().filename().string().rfind("~QVTEMP", 0) == 0)
                found.push_back(e.path().filename().string());
        return found;
    }
    // The name may hold a subfolder, as in "a/scan.png", which is made first. A failed save is
    // reported but does not stop the test, so the path returned may then name no file.
    std::string Page(const std::string& name, FREE_IMAGE_FORMAT format, int bpp = 1)
    {
        const std::string path = home.Path(name);
        fs::create_directories(fs::path(path).parent_path());
        EXPECT_TRUE(imagetest::SavePage(path, format, 64, 48, bpp, 3)) << name;
        return path;
    }
    std::string Tiff(const std::string& name, int pages)
    {
        const std::string path = home.Path(name);
        EXPECT_TRUE(imagetest::SaveMultiTiff(path, pages, 64, 48, 1));
        return path;
    }
    std::string Text(const std::string& name, const std::string& text)
    {
        const std::string path = home.Path(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // The page entries' names in the stored PEX, and its page count.
    std::vector<std::string> StoredPages(const std::string& guid, uint32_t* pages = nullptr)
    {
        std::vector<std::string> names;
        CReaderPEX reader;
        // The failures come back as a name no page has, so that a comparison with the expected
        // list fails and prints the reason instead of showing an empty list.
        if (!reader.Open((home.Path("store") + "/" + guid + ".pex").c_str()))
            return {"<no PEX>"};
        CPexAuxData data;
        if (!reader.ReadAuxData(&data, 0xFFFFFFFF))
            return {"<no data>"};
        // There is no count in the condition: GetPage returning null past the last page ends the
        // loop. The count handed out through the pointer is read separately from the data.
        for (uint32_t i = 0; CPexAuxDataPage* page = data.GetPage(i); ++i)
            names.push_back(page->m_strOriginal.str());
        if (pages)
            *pages = data.GetPageCount();
        return names;
    }
    static std::vector<std::string> Messages(CMultiErrMgr& errors)
    {
        std::vector<CString> texts;
        errors.CopyMessagesTo(texts);
        std::vector<std::string> out;
        for (const CString& t : texts)
            out.push_back(t.str());
        return out;
    }
    struct SResult {
        bool ok = false;
        uint32_t pages = 0;
        bool image = false;
        std::vector<std::string> messages;
        // The part of the messages that was filed under the "not viewable" title; the same texts
        // are in messages too.
        std::vector<std::string> notViewable;
    };
    // Runs one whole import and gathers what it returned, so that a test can compare the fields
    // afterwards. A failed import is no test failure here; the caller decides what it expected.
    // The progress texts pile up in the fixture, over all imports of one test.
    SResult Import(CContentFileCreator& creator, const std::vector<std::string>& files, const std::string& title = "T")
    {
        CDataImportData record;
        record.SetFileNames(files);
        record.SetTitle(title);
        CMultiErrMgr errors;
        // The name is passed by reference and may be changed by the import. A PEX that brings its
        // own GUID is stored under that one, so the result is then not found under kGuid.
        std::string guid = kGuid;
        SResult r;
        // The group has to be set up before the import runs, since its title is what the loop
        // below uses to tell these messages from the others.
        errors.SetGroup("VTNoOpenViewCat", "not viewable", 1);
        r.ok = creator.CreateContentFile(record, guid, r.pages, r.image, errors, progress);
        r.messages = Messages(errors);
        std::vector<std::pair<CString, CString>> titled;
        errors.GetTitledMessages(titled);
        for (const auto& [group, text] : titled)
            if (group.str() == "not viewable")
                r.notViewable.push_back(text.str());
        return r;
    }
    // Store and build folder are the same here, so the PEX is built right where it is to stay.
    // Tests of the placement pass two different folders instead.
    CFolderStoreCreator Store() { return CFolderStoreCreator(home.Path("store"), home.Path("store")); }

    imagetest::ImageLibraryHome home;
    CSilentProgress progress;
    std::string m_temp;
};

// The paths need not exist, because the recorder's overrides return before a file is opened. What
// is tested is the extension of the first file alone: letter case does not matter, ".pexx" is not
// ".pex", and "/x/pex" has no extension at all, so both of these go to the filter. A later "a.jpg"
// does not draw a list onto the image road.
TEST_F(ContentFileCreator, TheFirstFileChoosesTheRoad)
{
    const struct {
        std::vector<std::string> files;
        const char* road;
        bool image;
    } cases[] = {
        {{"/x/SCAN.PEX"}, "pex", false},
        {{"/x/a.pexx"}, "filter", false},
        {{"/x/pex"}, "filter", false},
        {{"/x/notes.VBX"}, "none", false},
        {{"/x/letter.doc", "/x/a.jpg"}, "filter", false},
        {{"/x/x.jb2", "/x/a.jpg"}, "filter", false},
        {{"/x/a.JPG"}, "image", true},
        {{"C:\\scans\\a.Tiff"}, "image", true},
        {{"/x/a.jfx"}, "image", true},
        {{"/x/a.pdf"}, "image", true},
    };
    for (const auto& c : cases) {
        CRoadRecorder creator(home.Path("store"), home.Path("store"));
        const SResult r = Import(creator, c.files);
        EXPECT_TRUE(r.ok) << c.files.front();
        EXPECT_EQ(creator.road, c.road) << c.files.front();
        EXPECT_EQ(r.image, c.image) << c.files.front();
        // The recorder leaves the page count alone, so it must still be 0, and nothing may have
        // been put into the store by the dispatch itself.
        EXPECT_EQ(r.pages, 0u);
        EXPECT_TRUE(r.messages.empty());
        EXPECT_EQ(creator.puts, 0);
    }
    CRoadRecorder creator(home.Path("store"), home.Path("store"));
    // An empty list has no first file to choose by. It fails without a message for the user, and
    // only the log tells why.
    const SResult none = Import(creator, {});
    EXPECT_FALSE(none.ok);
    EXPECT_TRUE(none.messages.empty());
    EXPECT_TRUE(home.Logged("Create Content File called with no file names."));
}

TEST_F(ContentFileCreator, ContentKindsAndPermissionLevels)
{
    // Pairs of content type and the kind written for it. Type 0 is in no group of its own and gets
    // kind 1, the same as type 12.
    for (const auto& [type, kind] : std::vector<std::pair<int, int>>{{12, 1}, {19, 2}, {20, 3}, {30, 4}, {0, 1}}) {
        CFolderStoreCreator creator(home.Path("store"), home.Path("store"), type);
        EXPECT_EQ(creator.GetPexContentKind(), kind) << type;
        EXPECT_EQ(creator.GetContentDataType(), type);
    }
    CFolderStoreCreator creator = Store();
    // The level is 5 both with no registry and with one that holds no case user, so a creator set
    // up with neither passes the test for level four or more.
    EXPECT_EQ(creator.GetPermissionLevel(), 5); // no registry
    auto registry = ObjReg::CObjectRegistry::Create();
    creator.SetObjectRegistry(registry);
    EXPECT_EQ(creator.GetPermissionLevel(), 5); // no case user in it
    EXPECT_TRUE(creator.IsPermissionLevelFourOrMore());
}

TEST_F(ContentFileCreator, TemporaryFoldersAreFreshOwnerOnlyAndKilledOnesAreRemoved)
{
    {
        CFolderStoreCreator first = Store();
        CFolderStoreCreator second = Store();
        std::string a, b;
        // Both creators stay alive to the end of the block, which is what marks their folders as
        // in use while the third one makes its own.
        ASSERT_EQ(first.CreateTempDir(a), 1);
        ASSERT_EQ(second.CreateTempDir(b), 1);
        EXPECT_NE(a, b);
        EXPECT_EQ(a.rfind(m_temp + "~QVTEMP", 0), 0u);
        EXPECT_EQ(a.back(), '/');
        EXPECT_EQ(fs::status(a).permissions() & fs::perms::all, fs::perms::owner_all);
        // A folder whose import still runs is kept by the next one.
        std::string c;
        // This creator is a temporary and is gone at the end of the statement. Making its folder
        // is the moment when old ones are cleared, so the two checks that follow show that the
        // living creators' folders were spared.
        ASSERT_EQ(Store().CreateTempDir(c), 1);
        EXPECT_TRUE(fs::is_directory(a));
        EXPECT_TRUE(fs::is_directory(b));
    }
    // Creators that went without removing their folders (as killed ones do) leave them to the next.
    CContentFileCreator::RemoveAbandonedTempDirs();
    EXPECT_EQ(Leftovers(), std::vector<std::string>());

    // An import killed after its folder was noted, or with page files in it, leaves nothing
    // that the next import does not remove.
    const std::string jpeg = Page("b.jpeg", FIF_JPEG, 24);
    const std::string tiff = Tiff("c.tif", 2);
    // The steps lie in the order an import reaches them: the folder has been noted in its journal,
    // a page file has been made, and the PEX has been built but not yet placed. The two-page TIFF
    // makes sure that there are page files to leave behind.
    for (const char* step : {"contentfiles.tempdir.journaled", "contentfiles.image.page", "contentfiles.place.built"}) {
        EXPECT_TRUE(killtest::KilledAtStep(step, [&] {
            CFolderStoreCreator killed = Store();
            Import(killed, {jpeg, tiff});
        })) << step;
        // Without this the later check for no leftovers would prove nothing, as there might never
        // have been any to remove.
        EXPECT_FALSE(Leftovers().empty()) << step;
        // The PEX of an import killed after building it is the caller's to adopt or remove.
        fs::remove(home.Path("store") + "/" + kGuid + ".pex");
        CFolderStoreCreator next = Store();
        const SResult r = Import(next, {jpeg});
        EXPECT_TRUE(r.ok) << step;
        EXPECT_EQ(Leftovers(), std::vector<std::string>()) << step;
        // The next step uses the same name again, and a PEX still in the store would make its
        // import fail because the file exists.
        fs::remove(home.Path("store") + "/" + kGuid + ".pex");
    }
}

TEST_F(ContentFileCreator, ImageRoadGathersOnePageFilePerPage)
{
    const std::string jpg = Page("a.JPG", FIF_JPEG, 24);
    const std::string jpeg = Page("b.jpeg", FIF_JPEG, 24);
    const std::string tiff = Tiff("c.tif", 3);
    {
        CFolderStoreCreator creator = Store();
        const SResult r = Import(creator, {jpg, tiff, jpeg});
        ASSERT_TRUE(r.ok) << (r.messages.empty() ? "" : r.messages.front());
        EXPECT_TRUE(r.image);
        // One page for each of the two JPEGs and three for the TIFF: 1 + 3 + 1 = 5.
        EXPECT_EQ(r.pages, 5u);
        // A file already ending in ".JPG" keeps its name, while "b.jpeg" gets ".jpg" added. The
        // TIFF's pages are named base, file index, page index, both counted from 0: the second
        // file's first page is "c_1_0.jb2". The list order is kept even though the files differ in
        // kind.
        EXPECT_EQ(StoredPages(kGuid),
                  (std::vector<std::string>{"a.JPG", "c_1_0.jb2", "c_1_1.jb2", "c_1_2.jb2", "b.jpeg.jpg"}));
        EXPECT_EQ(creator.puts, 1);
        // The PEX was built in the store itself, so no copy had to be fetched back.
        EXPECT_EQ(creator.fetches, 0);
        EXPECT_EQ(progress.texts, (std::vector<std::string>{"Adding 1 of 3 files to current document",
                                                             "Adding 2 of 3 files to current document",
                                                             "Adding 3 of 3 files to current document"}));
        EXPECT_TRUE(fs::exists(jpg)); // the source stays
    }
    // The next import uses the same name and would otherwise stop at the file that exists.
    fs::remove(home.Path("store") + "/" + kGuid + ".pex");
    // Where JBIG2 fails the pages are JPEGs; a page neither writes stays its source file.
    CKestrinDBContentFileCreator::SetImageMaker(
        [](bool) { return std::make_unique<CRefusingImage>(std::vector<std::string>{".jb2"}); });
    {
        CFolderStoreCreator creator = Store();
        // Grey pages (1-bit ones have no JPEG form).
        const std::string grey = home.Path("g.tif");
        ASSERT_TRUE(imagetest::SaveMultiTiff(grey, 3, 64, 48, 8));
        const SResult r = Import(creator, {jpg, grey});
        ASSERT_TRUE(r.ok);
        // The names keep the same pattern as with JBIG2 and only the extension changes, so a
        // fallback does not alter the order or the number of the pages.
        EXPECT_EQ(StoredPages(kGuid), (std::vector<std::string>{"a.JPG", "g_1_0.jpg", "g_1_1.jpg", "g_1_2.jpg"}));
    }
    fs::remove(home.Path("store") + "/" + kGuid + ".pex");
    const std::string png = Page("d.png", FIF_PNG, 24);
    // Now both writers refuse, so the PNG goes into the PEX as it is, under its own name. That
    // counts as a success, which is why no message is expected.
    CKestrinDBContentFileCreator::SetImageMaker(
        [](bool) { return std::make_unique<CRefusingImage>(std::vector<std::string>{".jb2", ".jpg"}); });
    {
        CFolderStoreCreator creator = Store();
        const SResult r = Import(creator, {png});
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(StoredPages(kGuid), (std::vector<std::string>{"d.png"}));
        EXPECT_TRUE(r.messages.empty());
    }
}

// Four files share the base name "scan", and the page files of one import must not overwrite each
// other. The first keeps the plain name, and the later ones carry their place in the list, counted
// from 0: "scan_1", "scan_2", and "scan_3_0" for the TIFF, which adds the page index. The 8-bit
// bitmap becomes a JPEG, the 1-bit pages JBIG2.
TEST_F(ContentFileCreator, SinglePageFilesOfOneBaseNameKeepTheirOwnPages)
{
    const std::string a = Page("a/scan.png", FIF_PNG);
    const std::string b = Page("b/scan.png", FIF_PNG);
    const std::string c = Page("scan.bmp", FIF_BMP, 8);
    const std::string d = Page("d/scan.tif", FIF_TIFF); // a TIFF's pages carry the file index anyway
    CFolderStoreCreator creator = Store();
    const SResult r = Import(creator, {a, b, c, d});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(StoredPages(kGuid), (std::vector<std::string>{"scan.jb2", "scan_1.jb2", "scan_2.jpg", "scan_3_0.jb2"}));
}

TEST_F(ContentFileCreator, ImageRoadFailuresNameTheirFile)
{
    const std::string jpg = Page("b.jpg", FIF_JPEG, 24);
    const std::string missing = home.Path("gone.jpg");
    // Only the path is made here, and the file is written further down. The same name thus gives
    // "not accessible" in the first import and "not an acceptable format" in the second.
    const std::string jb2 = home.Path("x.jb2");
    const std::string broken = Text("broken.tif", "not a TIFF at all");
    const std::string pdf = Text("a.pdf", "%PDF-1.4\n");
    const std::string prefix = "The Document \"T\" could not be imported: File \"";
    {
        CFolderStoreCreator creator = Store();
        const SResult r = Import(creator, {missing, jpg, jb2, broken});
        // Three of the four files fail, each with its own message in list order, yet the import
        // succeeds because one page was gathered.
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.pages, 1u);
        EXPECT_EQ(r.messages, (std::vector<std::string>{prefix + missing + "\" is not accessible.",
                                                         prefix + jb2 + "\" is not accessible.",
                                                         prefix + broken + "\" is not an acceptable format."}));
    }
    fs::remove(home.Path("store") + "/" + kGuid + ".pex");
    Text("x.jb2", "JBIG2?");
    {
        CFolderStoreCreator creator = Store();
        const SResult r = Import(creator, {jpg, jb2});
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.messages, (std::vector<std::string>{prefix + jb2 + "\" is not an acceptable format."}));
    }
    fs::remove(home.Path("store") + "/" + kGuid + ".pex");
    const std::string pdfMessage =
        "The import file list contains multiple files. Only one file of the \"PDF\" import type is allowed.";
    {
        CFolderStoreCreator creator = Store();
        // The PDF comes first and settles what the import is, so the second file makes the whole
        // import fail and nothing is stored.
        const SResult r = Import(creator, {pdf, jpg});
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.messages, std::vector<std::string>{pdfMessage});
        EXPECT_FALSE(fs::exists(home.Path("store") + "/" + kGuid + ".pex"));
    }
    {
        CFolderStoreCreator creator = Store();
        // With the image first, the same message is given but only the PDF is left out; the JPEG
        // is stored. The PEX made here stays in place on purpose, for the next block to run into.
        const SResult r = Import(creator, {jpg, pdf});
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.messages, std::vector<std::string>{pdfMessage});
        EXPECT_EQ(StoredPages(kGuid), std::vector<std::string>{"b.jpg"});
    }
    // The target exists: the factory's 1001.
    {
        CFolderStoreCreator creator = Store();
        const SResult r = Import(creator, {jpg});
        EXPECT_FALSE(r.ok);
        const std::string built = home.Path("store") + "/" + kGuid + ".pex";
        EXPECT_EQ(r.messages, std::vector<std::string>{"The Document \"T\" could not be imported: File \"" + built +
                                                       "\" already exists."});
        // The failure comes while building, before the placement, so no put may have been tried
        // and the older PEX is not replaced.
        EXPECT_EQ(creator.puts, 0);
    }
}

TEST_F(ContentFileCreator, OnePdfBecomesAPdfPexWithItsPageCount)
{
    const std::string pdf = home.Path("brief.pdf");
    cairo_surface_t* surface = cairo_pdf_surface_create(pdf.c_str(), 200, 300);
    cairo_t* cr = cairo_create(surface);
    for (int page = 0; page < 3; ++page) {
        cairo_rectangle(cr, 10 + page * 20, 10, 50, 50);
        cairo_fill(cr);
        // Each call ends a page, so the loop makes a document of three pages, which is the number
        // the PEX data must report further down.
        cairo_show_page(cr);
    }
    // The PDF is complete on disk only once the surface is finished, which destroying its last
    // reference does. Importing earlier would read a file without its end.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    CFolderStoreCreator creator = Store();
    const SResult r = Import(creator, {pdf}, "Brief");
    ASSERT_TRUE(r.ok) << (r.messages.empty() ? "" : r.messages.front());
    EXPECT_TRUE(r.image);
    EXPECT_EQ(r.pages, 1u); // one page file
    CReaderPEX reader;
    ASSERT_TRUE(reader.Open((home.Path("store") + "/" + kGuid + ".pex").c_str()));
    CPexAuxData data;
    ASSERT_TRUE(reader.ReadAuxData(&data, 0xFFFFFFFF));
    ASSERT_EQ(data.GetPageCount(), 1u);
    // The two counts differ: the PEX holds one page entry, for the one PDF file, and that entry
    // records the three pages inside it.
    EXPECT_EQ(data.GetPage(0)->m_nPages, 3);
    EXPECT_EQ(data.GetPage(0)->m_strOriginal.str(), "brief.pdf");
    EXPECT_EQ(data.GetDataType(), 1);
    EXPECT_TRUE(data.GetGUID().IsEmpty()); // a PDF PEX's metadata holds only its kind
}

// A PEX import killed after storing the exhibit, or before moving its OCR out, leaves a journal
// that the retry adopts: the half-made exhibit goes and the retry stores it whole.
TEST_F(ContentFileCreator, AKilledPexImportIsTakenBackByItsRetry)
{
    // Not kGuid, on purpose: a PEX is stored under the GUID in its own data, not under the name
    // the caller passes in. The stored path below is built from this one.
    const char* const guid = "11112222-3333-4444-5555-666677778888";
    const std::string page = Page("p.jpg", FIF_JPEG, 24);
    const std::string ocr = Text("ocr.xml", "<?xml version=\"1.0\"?><OCR/>\n");
    CPexAuxData data;
    data.m_strGUID = guid;
    data.m_strName = "Theirs";
    const std::vector<CString> pages{CString(page.c_str())};
    const std::string pex = home.Path("their.pex");
    // The OCR text is packed into the PEX as its last part. The import has to move it out into an
    // XML file beside the stored PEX, and that is the work the second step interrupts.
    ASSERT_EQ(CPEXFileFactory::ConstructImagePEXFile(pex.c_str(), &pages, &data, 1, ocr.c_str()), 0);
    const std::string stored = home.Path("store") + "/" + guid + ".pex";
    for (const char* step : {"contentfiles.pex.stored", "contentfiles.pex.ocr"}) {
        EXPECT_TRUE(killtest::KilledAtStep(step, [&] {
            CFolderStoreCreator killed = Store();
            Import(killed, {pex});
        })) << step;
        // The journal lies beside the exhibit and has to outlive the killed process, as it is what
        // tells the retry that this PEX was not there before the import.
        EXPECT_TRUE(fs::exists(stored + ".importing")) << step;
        CFolderStoreCreator retry = Store();
        CDataImportData record;
        record.AddFileName(pex);
        CMultiErrMgr errors;
        // The name starts empty here, so the GUID compared below can only have come from the PEX
        // itself.
        std::string out;
        uint32_t count = 0;
        bool image = false;
        // Without the journal the half-made exhibit would look like a stored one of the same GUID.
        // The retry must succeed, and leave no journal after it.
        ASSERT_TRUE(retry.CreateContentFile(record, out, count, image, errors, progress)) << step;
        EXPECT_EQ(out, guid);
        EXPECT_FALSE(fs::exists(stored + ".importing"));
        CReaderPEX reader;
        ASSERT_TRUE(reader.Open(stored.c_str()));
        CString extracted;
        EXPECT_FALSE(reader.GetOcrFile(extracted)) << step; // moved out whole this time
        EXPECT_TRUE(fs::exists(home.Path("store") + "/" + guid + ".xml"));
        // Both files go, so that the second step starts from an empty store like the first.
        fs::remove(stored);
        fs::remove(home.Path("store") + "/" + guid + ".xml");
    }
}

// The codes are passed straight to the placement, so none of these failures has to be brought
// about on disk. 1000, 1001 and 1002 have reasons of their own; 77 stands for a code that is not
// known, which gives the user the text of 1000 but puts the number into the log. An existing file
// is told to the user and not checked in the log.
TEST_F(ContentFileCreator, EachFactoryCodeHasItsReason)
{
    const std::string built = "/x/b.pex";
    const std::string busy = "\nEnsure the file is not open in another application and try again.";
    const struct {
        int code;
        std::string reason;
        const char* logged;
    } cases[] = {
        {1000, "File \"" + built + "\" could not be created." + busy, "could not be created due to an internal error."},
        {1001, "File \"" + built + "\" already exists.", nullptr},
        {1002, "Permission to create file \"" + built + "\" was denied." + busy,
         "could not be created due to a permission denied error."},
        {77, "File \"" + built + "\" could not be created." + busy, "could not be created due to an unexpected error 77 ."},
    };
    for (const auto& c : cases) {
        CPlacer placer(home.Path("store"), home.Path("store"));
        CMultiErrMgr errors;
        EXPECT_FALSE(placer.PlaceBuiltFile(c.code, built, kGuid, "T", errors, true)) << c.code;
        EXPECT_EQ(Messages(errors), std::vector<std::string>{"The Document \"T\" could not be imported: " + c.reason});
        if (c.logged) {
            EXPECT_TRUE(home.Logged("File \"" + built + "\" " + c.logged)) << c.code;
        }
        // A code other than success must end the placement before the file is put into the store.
        EXPECT_EQ(placer.puts, 0);
    }
}

TEST_F(ContentFileCreator, PlacementDeletesWhatWasBuiltElsewhere)
{
    const std::string jpg = Page("b.jpg", FIF_JPEG, 24);
    const std::string built = home.Path("import") + "/" + kGuid + ".pex";
    {
        // Here the build folder is not the store. The PEX is built in one and copied to the other,
        // after which the built copy must be gone.
        CFolderStoreCreator creator(home.Path("store"), home.Path("import"));
        const SResult r = Import(creator, {jpg});
        ASSERT_TRUE(r.ok);
        EXPECT_FALSE(fs::exists(built));
        EXPECT_EQ(StoredPages(kGuid), std::vector<std::string>{"b.jpg"});
        EXPECT_EQ(creator.fetches, 1); // the stored file is fetched back once the built one is gone
    }
    fs::remove(home.Path("store") + "/" + kGuid + ".pex");
    {
        // A remote store: the built file goes even where the paths agree.
        CFolderStoreCreator creator = Store();
        // Both paths are the same here, so comparing them would say that the built file is already
        // in place. The put is made to fail as well, and the file must be gone even then, with the
        // page count back at 0.
        creator.remote = true;
        creator.failPut = true;
        const SResult r = Import(creator, {jpg});
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.pages, 0u);
        const std::string stored = home.Path("store") + "/" + kGuid + ".pex";
        EXPECT_EQ(r.messages, std::vector<std::string>{"The Document \"T\" could not be imported: File \"" + stored +
                                                       "\" could not be copied to the case folder."});
        EXPECT_FALSE(fs::exists(stored));
    }
}

// The document-filter road, with our filter library and without the baseline tool beside the
// test program, so that each export falls back to the runtime filter.
class FilterRoad : public ContentFileCreator {
protected:
    // The base class goes first, as it sets up the home and the temporary folder; TearDown runs
    // the other way round. Its check for leftovers thus covers the filter's exports too.
    void SetUp() override
    {
        ContentFileCreator::SetUp();
        SetViewerTechFolder(DOCFILTER_LIBRARY_FOLDER);
    }
    void TearDown() override
    {
        // The folder is set through a free function and not held by the fixture, so it has to be
        // undone here for the tests that follow.
        SetViewerTechFolder("");
        ContentFileCreator::TearDown();
    }
};

TEST_F(FilterRoad, ADocumentBecomesAFilterPexWithItsPageCount)
{
    const std::string source = Text("letter.txt", "Dear Sir,\n\nThe witness said so.\n");
    CFolderStoreCreator creator = Store();
    const SResult r = Import(creator, {source});
    ASSERT_TRUE(r.ok) << (r.messages.empty() ? "" : r.messages.front());
    EXPECT_FALSE(r.image);
    // Counts the page files gathered, as for a PDF: one document gives one entry, whatever its
    // length in pages.
    EXPECT_EQ(r.pages, 1u);
    EXPECT_EQ(StoredPages(kGuid), std::vector<std::string>{"letter.txt"});
    EXPECT_EQ(progress.texts, std::vector<std::string>{"Adding file " + source + " to current document"});
    // The two lines belong together: the baseline export fails first, since its tool is not there,
    // and only then is the runtime filter used.
    EXPECT_TRUE(home.Logged("Failed Creating PageML for file \"" + source + "\" with baseline OIVT."));
    EXPECT_TRUE(home.Logged("Creating PageML for file \"" + source + "\" with runtime OIVT."));
    CReaderPEX reader;
    ASSERT_TRUE(reader.Open((home.Path("store") + "/" + kGuid + ".pex").c_str()));
    CString pageML, ocr;
    EXPECT_TRUE(reader.GetPageMLFile(pageML));
    EXPECT_TRUE(reader.GetOcrFile(ocr)); // the word offsets
}

TEST_F(FilterRoad, ListsMissingFilesAndFilesTheFilterCannotShow)
{
    const std::string a = Text("a.txt", "one\n");
    const std::string b = Text("b.txt", "two\n");
    {
        CFolderStoreCreator creator = Store();
        // Both files could be shown on their own. It is their number that fails the import, unlike
        // on the image road, where several files become pages of one PEX.
        const SResult r = Import(creator, {a, b});
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.messages, std::vector<std::string>{"The import file list contains multiple files. Only one file "
                                                       "of the \"Viewer Tech\" import type is allowed."});
    }
    {
        const std::string gone = home.Path("gone.doc");
        CFolderStoreCreator creator = Store();
        const SResult r = Import(creator, {gone});
        EXPECT_FALSE(r.ok);
        // The wording differs from the image road by one mark: a full stop follows "imported"
        // here, a colon there.
        EXPECT_EQ(r.messages, std::vector<std::string>{"The Document \"T\" could not be imported. File \"" + gone +
                                                       "\" is not accessible."});
    }
    {
        // A fixed pattern that no filter should know as a document. 131 is odd, so each run of 256
        // bytes holds every value once: it starts 7, 138, 13. Being computed, it is the same on
        // each run.
        std::string bytes(4096, '\0');
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 131 + 7) % 256);
        const std::string blob = Text("blob.bin", bytes);
        CFolderStoreCreator creator = Store();
        const SResult r = Import(creator, {blob});
        EXPECT_FALSE(r.ok);
        ASSERT_EQ(r.notViewable.size(), 1u);
        // The two lists being equal means that the one message is filed under the "not viewable"
        // title and that no general failure was added to it.
        EXPECT_EQ(r.messages, r.notViewable);
        EXPECT_EQ(creator.puts, 0);
    }
}

} // namespace
