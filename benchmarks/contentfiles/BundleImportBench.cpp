// A bundle of 200 portable exhibits with 2,000 links to one transcript imported into a SQLite
// case against AddPortableExhibit of the same 200 files alone: the difference is the bundle
// road's share (the walk, the locators, the transcript, the links at their printed pages).
#include "benchmarks/support/Timing.h"
#include "contentfiles/CBundleImporter.h"
#include "exhibits/bundle/CBundle.h"
#include "exhibits/pex/CPEXFileFactory.h"
#include "exhibits/pex/CPexAuxData.h"
#include "fileutil/text/GuidText.h"
#include "images/codecs/FreeImageApi.h"
#include "images/objects/ImageLibrary.h"
#include "kestrindb/database/CKestrinDB.h"
#include "platform/mfc/Guid.h"
#include "platform/win/tests/support/TestFolder.h"
#include "transcripts/auxdata/CRawTXFile.h"
#include "transcripts/auxdata/CTXAuxData.h"
#include "transcripts/auxdata/CThemeManager.h"
#include "transcripts/file/CTXSessionMgr.h"
#include "transcripts/textimport/CTextToSvxStructure.h"
#include "transcripts/xml/CTranscriptLink.h"
#include "transcripts/xml/CTranscriptLinkList.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {
// With kLinksPerExhibit this fixes the number of links the import must produce: 200 * 10 = 2,000.
constexpr int kExhibits = 200;
constexpr int kLinksPerExhibit = 10;
constexpr int kPages = 50;
// One identity used in three places: these bytes go into the transcript file, and their text form
// goes into the bundle's transcript entry and the link list. If they differed, the links would
// name another transcript.
const unsigned char kTranscript[16] = {0x0B, 0x1B, 0x2B, 0x3B, 0x4B, 0x5B, 0x6B, 0x7B,
                                       0x8B, 0x9B, 0xAB, 0xBB, 0xCB, 0xDB, 0xEB, 0xFB};

TestFolder& Folder()
{
    static TestFolder folder;
    return folder;
}

// Both benchmarks import through this class, so the exhibits-alone figure comes from the same
// importer settings as the bundle figure.
class CImporter : public CBundleImporter {
public:
    using CBundleImporter::CBundleImporter;
    bool IsLegacyImport() override { return false; }
};

// The index fills the last group with leading zeros: 7 gives b0000000-0000-4000-8000-000000000007.
// That is 36 characters and a terminator, within the 40 of the buffer. The same text names the PEX
// file, the bundle entry and the link target.
std::string ExhibitGuid(int i)
{
    char guid[40];
    std::snprintf(guid, sizeof guid, "b0000000-0000-4000-8000-%012d", i);
    return guid;
}

struct SBundleFiles {
    std::string bundle; // the bundle document
    std::vector<std::string> pex;
};

// The bundle folder: the transcript, the 200 PEX files of one JPEG page each, the link list.
const SBundleFiles& Files()
{
    // Runs once, on the first call from either benchmark and before its timed loop. Later calls
    // return the same paths.
    static const SBundleFiles files = [] {
        SBundleFiles f;
        // Set before any other work here, so that later code reading these variables finds the
        // test folder. The change holds for the whole process.
        setenv("TMPDIR", Folder().Path().c_str(), 1);
        setenv("TAVREL_HOME", (Folder().Path() + "/home").c_str(), 1);
        static ULONG_PTR token = 0;
        QvImage::InitImageLibrary(token);
        GetThemeManager(false);
        const std::string root = Folder().Path() + "/bundle";
        for (const char* folder : {"Transcripts", "Links", "Portable"})
            fs::create_directories(root + "/" + folder);
        const std::string page = Folder().Path() + "/page.jpg";
        // One blank page image serves all 200 exhibits, which keeps their cost alike. The bitmap
        // belongs to the caller and is released once saved.
        FIBITMAP* image = FreeImage_Allocate(850, 1100, 24);
        FreeImage_Save(FIF_JPEG, image, page.c_str(), 0);
        FreeImage_Unload(image);

        // Each page has 25 lines with numbers padded to two columns, then the printed page number,
        // counted from 1, and a form feed.
        std::string text;
        for (int p = 0; p < kPages; ++p) {
            for (int line = 1; line <= 25; ++line)
                text += (line < 10 ? " " : "") + std::to_string(line) + "    and so the witness said\n";
            text += "                " + std::to_string(p + 1) + "\n\f";
        }
        const std::string ptx = root + "/Transcripts/day1.ptx";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the converter opens the file.
        std::ofstream(ptx + ".txt", std::ios::binary) << text;
        CKestrinTextToSvxConverter converter(nullptr);
        converter.SetInputPath(ptx + ".txt");
        converter.SetOutputPath(ptx + ".body");
        converter.SetOptions(false, 25, 1, 0, 1, 0, 1, 0x7fffffff, 0);
        CTXAuxData aux;
        converter.SetStructureTarget(false, &aux);
        converter.Convert();
        // Title and GUID are set after the conversion and before FinalizeTranscript, which
        // receives them through aux.
        aux.m_pszTxTitle = "Day One";
        std::memcpy(aux.m_guid.data(), kTranscript, 16);
        CRawTXFile writer(GetThemeManager(false));
        writer.FinalizeTranscript((ptx + ".body").c_str(), ptx.c_str(), 1, aux, false, nullptr, false);
        GUID raw{};
        std::memcpy(&raw, kTranscript, 16);
        const std::string transcriptGuid = GuidText(raw, true);

        CBundle bundle;
        CBundleTranscript transcript;
        transcript.SetGUID(transcriptGuid);
        transcript.SetName("Day One");
        // Locators are written relative to the bundle folder and with backslashes, while the files
        // themselves are created under root with forward slashes.
        transcript.SetLocatorPath(".\\Transcripts\\day1.ptx", "RELATIVE");
        bundle.AddTranscript(transcript);
        CTranscriptLinks links;
        links.SetGUID(transcriptGuid.c_str());
        // Each pass makes a PEX file, its bundle entry and its ten links, all tied together by one
        // GUID.
        for (int i = 0; i < kExhibits; ++i) {
            const std::string guid = ExhibitGuid(i);
            const std::string file = root + "/Portable/" + guid + ".pex";
            CPexAuxData data;
            data.m_strGUID = guid.c_str();
            data.m_strName = ("Exhibit " + std::to_string(i)).c_str();
            data.m_nAuxDataVersion = 1;
            const std::vector<CString> pages{CString(page.c_str())};
            CPEXFileFactory::ConstructImagePEXFile(file.c_str(), &pages, &data, 1, nullptr);
            f.pex.push_back(file);
            CBundlePortableExhibit entry;
            entry.SetGUID(guid);
            CBundleLocator locator;
            locator.SetPath("Portable\\" + guid + ".pex");
            locator.SetPathType("RELATIVE");
            entry.AppendLocator(locator);
            bundle.AddPortableExhibit(entry);
            for (int k = 0; k < kLinksPerExhibit; ++k) {
                const int at = i * kLinksPerExhibit + k;
                CTranscriptLink link;
                link.SetExhibitID(guid.c_str());
                link.SetAction("Referenced");
                link.SetStartPoint(CTranscriptPoint(at % kPages, 1 + at % 24, 0));
                link.SetEndPoint(CTranscriptPoint(at % kPages, 2 + at % 24, 255));
                links.AddLink(link);
            }
        }
        // The link list is a separate document in the Links folder; no call here enters it in the
        // bundle object.
        CTranscriptLinkList list;
        list.AddTranscript(links);
        list.SaveAs((root + "/Links/day1.xml").c_str());
        f.bundle = root + "/Bundle.xml";
        bundle.SaveAs(f.bundle.c_str());
        return f;
    }();
    return files;
}

// A fresh SQLite case for each round, made outside the timing.
std::unique_ptr<CKestrinDB> FreshCase(int round)
{
    // The round number keeps cases apart: one benchmark counts from 1, the other from 1001. A null
    // result means the case could not be created or opened, and both callers then skip.
    const std::string folder = Folder().Path() + "/case" + std::to_string(round);
    fs::create_directories(folder);
    const std::string path = folder + "/Case.mdb";
    CKestrinDB maker;
    if (!maker.CreateDB(path.c_str(), false, true, true, false))
        return nullptr;
    auto database = std::make_unique<CKestrinDB>();
    if (!database->Open(path.c_str(), true))
        return nullptr;
    return database;
}

// The order matters: the database is closed and released, then the open transcript sessions, and
// only then is the folder deleted. The error_code form keeps a failed delete from throwing.
void DropCase(std::unique_ptr<CKestrinDB>& database, int round)
{
    database->Close();
    database.reset();
    if (CTXSessionMgr* manager = ZelGetSessionMgr())
        manager->CloseAll();
    std::error_code ec;
    fs::remove_all(Folder().Path() + "/case" + std::to_string(round), ec);
}

void BM_PortableExhibitsAlone(benchmark::State& state)
{
    const SBundleFiles& files = Files();
    int round = 0;
    for (auto _ : state) {
        // Making the case and the importer is kept off the clock; only the loop over the files and
        // the flush are timed.
        state.PauseTiming();
        auto database = FreshCase(++round);
        if (!database) {
            state.SkipWithError("no case");
            return;
        }
        CImporter utility(database.get(), 0);
        utility.Initialize();
        state.ResumeTiming();
        for (const std::string& pex : files.pex) {
            uint32_t id = 0;
            // An id still at zero counts as a failure even when the call returns true.
            if (!utility.AddPortableExhibit(pex.c_str(), id, nullptr) || id == 0) {
                state.SkipWithError("an exhibit was not added");
                return;
            }
        }
        // Flushed before the clock stops, so that the cost of pending events is part of the
        // figure.
        utility.FlushEvents();
        state.PauseTiming();
        DropCase(database, round);
        // The clock must run again when the body ends, because the next round, or the end of the
        // loop, stops it.
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kExhibits);
}

void BM_BundleOfPortableExhibitsWithLinks(benchmark::State& state)
{
    const SBundleFiles& files = Files();
    int round = 1000;
    for (auto _ : state) {
        state.PauseTiming();
        auto database = FreshCase(++round);
        if (!database) {
            state.SkipWithError("no case");
            return;
        }
        CImporter importer(database.get(), 0);
        importer.Initialize();
        // Loaded before the clock resumes, so reading the bundle document is not part of the
        // measured import.
        CBundle bundle(files.bundle.c_str(), true);
        state.ResumeTiming();
        // One item for the single transcript in the bundle.
        std::vector<SBundleTranscriptItem> items(1);
        uint32_t transcriptId = 0;
        const bool imported = importer.ImportBundle(&bundle, files.bundle.c_str(), &items, nullptr, transcriptId);
        state.PauseTiming();
        _variant_t links;
        // Checks the result off the clock and before DropCase, since the query needs the open
        // database. Each link is expected as one row of this type, 2,000 in all.
        const bool counted = database->ExecuteScalar("SELECT COUNT(*) FROM Structure WHERE Type = 4", links);
        DropCase(database, round);
        // The count is read only when the query succeeded; otherwise the message below prints -1.
        if (!imported || !counted || links.ToInt64() != kExhibits * kLinksPerExhibit) {
            if (const auto* errors = importer.GetErrors())
                for (const auto& text : *errors)
                    std::fprintf(stderr, "%s\n", text.GetString());
            std::fprintf(stderr, "links: %lld\n", counted ? static_cast<long long>(links.ToInt64()) : -1LL);
            state.SkipWithError("the bundle import failed or missed links");
            break;
        }
        state.ResumeTiming();
    }
    // Counted in exhibits rather than links, so the two rates compare directly and the gap
    // includes ten links per exhibit.
    state.SetItemsProcessed(state.iterations() * kExhibits);
}
} // namespace

// The fixed count stops the library from searching for one, so each benchmark builds and drops
// three cases per run.
BENCHMARK(BM_PortableExhibitsAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BundleOfPortableExhibitsWithLinks)->Unit(benchmark::kMillisecond)->Iterations(3);
int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv);
}
