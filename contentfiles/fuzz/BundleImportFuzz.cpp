// A bundle document from anywhere imported into a SQLite case made once, over a small tree of
// bundle files (an image with its OCR, a PEX, a portable exhibit, a transcript with its links
// and summaries): no crash, nothing written outside the case and the temporary folder, the
// bundle's own files unchanged, and no temporary folder or extracted file left.
#include "contentfiles/CBundleImporter.h"
#include "exhibits/bundle/CBundle.h"
#include "exhibits/pex/CPEXFileFactory.h"
#include "exhibits/pex/CPexAuxData.h"
#include "fileutil/files/XFileSys.h"
#include "images/codecs/FreeImageApi.h"
#include "fileutil/text/GuidText.h"
#include "platform/fuzzsupport/FuzzSupport.h"
#include "platform/mfc/Guid.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/entries/TranscriptSummaryData.h"
#include "platform/devkitcx/CCXException.h"
#include "transcripts/auxdata/CRawTXFile.h"
#include "transcripts/auxdata/CTXAuxData.h"
#include "transcripts/auxdata/CThemeManager.h"
#include "transcripts/textimport/CTextToSvxStructure.h"
#include "transcripts/xml/CTranscriptLink.h"
#include "transcripts/xml/CTranscriptLinkList.h"
#include "transcripts/xml/CTranscriptSummaries.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

using fuzzsupport::Check;

// Answers the legacy question with a fixed false, so the base class's own answer plays no part in
// a run.
class CImporter : public CBundleImporter {
public:
    using CBundleImporter::CBundleImporter;
    bool IsLegacyImport() override { return false; }
};

// The seed bundle's first transcript.
const unsigned char kDay1Bytes[16] = {0x01, 0x11, 0x21, 0x31, 0x41, 0x51, 0x61, 0x71,
                                      0x81, 0x91, 0xA1, 0xB1, 0xC1, 0xD1, 0xE1, 0xF1};

// The text form of the bytes that MakeTranscript stores as the transcript's GUID. The links, the
// summaries and the video file use it too, so they all refer to that transcript.
std::string Day1()
{
    GUID guid{};
    std::memcpy(&guid, kDay1Bytes, 16);
    return GuidText(guid, true);
}

// The importer is built on the address of database, so this object must stay where it is; World()
// allocates it once and never frees it.
struct SWorld {
    std::string home, bundle, caseFolder;
    CKestrinDB database;
    std::unique_ptr<CImporter> importer;
    std::map<std::string, uintmax_t> bundleFiles; // path → size, before any import
};

void SavePage(const std::string& path)
{
    FIBITMAP* page = FreeImage_Allocate(40, 30, 24);
    Check(page && FreeImage_Save(FIF_JPEG, page, path.c_str(), 0), "no page image");
    FreeImage_Unload(page);
}

void MakePex(const std::string& path, const char* guid, const std::string& page, const std::string& ocr)
{
    CPexAuxData data;
    data.m_strGUID = guid;
    data.m_strName = "Fuzz exhibit";
    data.m_nAuxDataVersion = 1;
    const std::vector<CString> pages{CString(page.c_str())};
    // An empty ocr means no OCR file, which the factory is told with a null pointer; 0 is its
    // success code.
    Check(CPEXFileFactory::ConstructImagePEXFile(path.c_str(), &pages, &data, 1, ocr.empty() ? nullptr : ocr.c_str()) ==
              0,
          "no PEX");
}

// Works in three steps: numbered plain text, the converter's body file with aux as its structure
// target, and the finished transcript made from both.
void MakeTranscript(const std::string& path)
{
    std::string text;
    for (int page = 0; page < 3; ++page) {
        // Numbers below 10 get a leading space so that all are two wide. A page is 25 such lines,
        // then its page number, then a form feed, which makes 75 numbered lines over the three
        // pages.
        for (int line = 1; line <= 25; ++line)
            text += (line < 10 ? " " : "") + std::to_string(line) + "    and so the witness said\n";
        text += "                " + std::to_string(page + 1) + "\n\f";
    }
    fuzzsupport::WriteFixture(path + ".txt", text);
    CKestrinTextToSvxConverter converter(nullptr);
    converter.SetInputPath(path + ".txt");
    converter.SetOutputPath(path + ".body");
    converter.SetOptions(false, 25, 1, 0, 1, 0, 1, 0x7fffffff, 0);
    CTXAuxData aux;
    converter.SetStructureTarget(false, &aux);
    Check(converter.Convert(), "no transcript text");
    // Set after Convert, so nothing the conversion stores in aux can replace the title or the
    // GUID.
    aux.m_pszTxTitle = "Day One";
    std::memcpy(aux.m_guid.data(), kDay1Bytes, 16);
    CRawTXFile writer(GetThemeManager(false));
    Check(writer.FinalizeTranscript((path + ".body").c_str(), path.c_str(), 1, aux, false, nullptr, false),
          "no transcript");
    // Removed before World() lists the bundle, or they would be recorded as bundle files.
    fs::remove(path + ".txt");
    fs::remove(path + ".body");
}

SWorld& World()
{
    // The initializer runs on the first call only, so all inputs share one bundle folder, one open
    // case and one importer. Nothing here resets the case between inputs, so what one import
    // stores can meet the next.
    static SWorld* world = [] {
        auto* w = new SWorld;
        w->home = fuzzsupport::ScratchFolder();
        fs::create_directories(w->home + "/tmp");
        // Set before the libraries, the case and the importer are used, so that code reading these
        // variables finds the scratch folders.
        setenv("TMPDIR", (w->home + "/tmp").c_str(), 1);
        setenv("HOME", w->home.c_str(), 1);
        setenv("TAVREL_HOME", (w->home + "/tavrel").c_str(), 1);
        FreeImage_Initialise(FALSE);
        GetThemeManager(false);
        w->bundle = w->home + "/bundle";
        // These six folders are the 6 in the count check at the end of a run; adding one changes
        // that number.
        for (const char* folder : {"Exhibits", "Portable", "Transcripts", "Links", "Summaries", "Video"})
            fs::create_directories(w->bundle + "/" + folder);
        SavePage(w->bundle + "/Exhibits/scan.jpg");
        fuzzsupport::WriteFixture(w->bundle + "/Exhibits/scan-ocr.xml",
                                  "<?xml version=\"1.0\"?><OCRDocument GUID=\"x\"><Page PageNum=\"1\">"
                                  "<Word X1=\"1\" Y1=\"2\" X2=\"3\" Y2=\"4\">word</Word></Page></OCRDocument>\n");
        MakePex(w->bundle + "/Exhibits/their.pex", "a1a1a1a1-0000-4000-8000-000000000003",
                w->bundle + "/Exhibits/scan.jpg", w->bundle + "/Exhibits/scan-ocr.xml");
        MakePex(w->bundle + "/Portable/a1a1a1a1-0000-4000-8000-000000000004.pex",
                "a1a1a1a1-0000-4000-8000-000000000004", w->bundle + "/Exhibits/scan.jpg", "");
        MakeTranscript(w->bundle + "/Transcripts/day1.ptx");
        fuzzsupport::WriteFixture(w->bundle + "/Video/" + Day1() + ".xml", "<Video/>\n");
        CTranscriptLinkList list;
        CTranscriptLinks links;
        links.SetGUID(Day1().c_str());
        // The second exhibit is the portable PEX made above; no PEX is made here for the first, so
        // a link without its file is covered too.
        for (const char* exhibit : {"a1a1a1a1-0000-4000-8000-000000000001", "a1a1a1a1-0000-4000-8000-000000000004"}) {
            CTranscriptLink link;
            link.SetExhibitID(exhibit);
            link.SetAction("Marked");
            link.SetStartPoint(CTranscriptPoint(1, 3, 0));
            link.SetEndPoint(CTranscriptPoint(1, 5, 255));
            links.AddLink(link);
        }
        list.AddTranscript(links);
        Check(list.SaveAs((w->bundle + "/Links/day1.xml").c_str()), "no links");
        CTranscriptSummaries summaries;
        CTranscriptSummary summary;
        summary.SetID("SUM7");
        summary.SetSubject("Alibi");
        summary.SetStartLocation(CTranscriptPoint(1, 2, 0));
        summary.SetEndLocation(CTranscriptPoint(2, 9, 0));
        summaries.AddSummary(summary);
        summaries.SetGUID(Day1().c_str());
        Check(summaries.SaveAs((w->bundle + "/Summaries/" + Day1() + ".xml").c_str()), "no summaries");
        // Taken before Bundle.xml is first written, so the input document is not among the
        // recorded files.
        for (const auto& e : fs::recursive_directory_iterator(w->bundle))
            if (e.is_regular_file())
                w->bundleFiles[e.path().string()] = e.file_size();

        // The case, opened for the whole run.
        w->caseFolder = w->home + "/case";
        fs::create_directories(w->caseFolder);
        const std::string casePath = w->caseFolder + "/Case.mdb";
        CKestrinDB maker;
        Check(maker.CreateDB(casePath.c_str(), false, true, true, false), "no case");
        Check(w->database.Open(casePath.c_str(), true), "the case does not open");
        w->importer = std::make_unique<CImporter>(&w->database, 0);
        w->importer->Initialize();
        return w;
    }();
    return *world;
}

// Every file below the folder but those below the excluded ones.
size_t CountOutside(const std::string& folder, const std::vector<std::string>& excluded)
{
    size_t n = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string path = it->path().string();
        bool skip = false;
        for (const std::string& e : excluded)
            skip = skip || path.rfind(e, 0) == 0;
        n += skip ? 0 : 1;
    }
    return n;
}

} // namespace

// Stores the input as the bundle's document, imports it by both roads, then judges the run by what
// is on disk. An input that CBundle finds invalid skips the imports but still goes through the
// file checks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    SWorld& w = World();
    const std::string path = w.bundle + "/Bundle.xml";
    {
        FILE* out = std::fopen(path.c_str(), "wb");
        if (!out)
            return 0;
        std::fwrite(bytes, 1, size, out);
        std::fclose(out);
    }
    const std::vector<std::string> ours = {w.bundle, w.caseFolder, w.home + "/tmp", w.home + "/tavrel",
                                           w.home + "/.config"};
    // Counted anew for each input, so only what this import adds or removes makes a difference.
    const size_t outsideBefore = CountOutside(w.home, ours);
    {
        CBundle bundle(path.c_str(), true);
        if (bundle.IsValid()) {
            std::vector<SBundleTranscriptItem> items(1);
            std::vector<CTranscriptSummaryData> summaries;
            uint32_t transcriptId = 0;
            try {
                w.importer->ImportBundle(&bundle, path.c_str(), &items, &summaries, transcriptId);
            } catch (const CCXException&) {
                // an exhibit that could not be built passes its reasons on
            }
            // Must hold after an exception as well: ImportBundle may not leave its events to the
            // caller.
            Check(w.importer->GetQueuedEventCount() == 0, "events left queued");
            uint32_t exhibitId = 0;
            try {
                w.importer->ImportExhibits(&bundle, path.c_str(), 0, exhibitId);
            } catch (const CCXException&) {
            }
            // Events left here would also trip the next input's queue check, as the importer is
            // shared.
            w.importer->FlushEvents(); // the exhibits-only road leaves them to its caller
            Check(w.importer->GetBundleFolder().empty(), "the bundle folder stays set");
        }
    }
    // The importer outlives this input, so its messages must not pile up.
    w.importer->ClearErrors();
    for (const auto& [file, bytesBefore] : w.bundleFiles) {
        std::error_code ec;
        // file_size reports a missing file through ec, so a deleted file fails the check as well
        // as a changed size.
        Check(fs::file_size(file, ec) == bytesBefore && !ec, "a bundle file changed");
    }
    // Folders count too: eight recorded files, for example, and the six folders must give 14, with
    // Bundle.xml left out.
    Check(CountOutside(w.bundle, {path}) == w.bundleFiles.size() + 6, "a file written into the bundle");
    Check(CountOutside(XFileSys::GetTempPath(), {}) == 0, "left in the temporary folder");
    Check(CountOutside(w.home, ours) == outsideBefore, "written outside the case and the temporary folder");
    return 0;
}
