// An exhibit file from anywhere read over a transcript's exhibit folder, and the collection it
// fills written into a throw-away SQLite case as exhibit links: no crash, the importer is handed
// only files inside the exhibit folder or the parser's placeholder folder, and nothing in the
// project is written or removed.
#include "contentfiles/CBundleImporter.h"
#include "exhibits/bundle/CBundle.h"
#include "exhibits/bundle/CBundleExhibit.h"
#include "exhibits/bundle/CBundleLocator.h"
#include "legacyimport/qvfiles/CExhibitQVFileParser.h"
#include "legacyimport/qvfiles/CQVExhibitCollection.h"
#include "legacyimport/fuzz/OldProjectFuzzCase.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

using fuzzsupport::Check;

// Takes every file it is handed as document 1, after checking where it lies.
class CCheckingImporter : public CBundleImporter {
public:
    CCheckingImporter(CKestrinDB* database, const std::string& folder) : CBundleImporter(database, 0), m_folder(folder) {}
    bool IsLegacyImport() override { return true; }
    bool ImportExhibits(CBundle* bundle, const char*, uint32_t, uint32_t& exhibitId) override
    {
        // The importer owns the exhibit and the locator it gets from the bundle and frees both on
        // return.
        std::unique_ptr<CBundleExhibit> exhibit(bundle->GetExhibit(0));
        Check(exhibit != nullptr, "one exhibit");
        std::unique_ptr<CBundleLocator> locator(exhibit->GetLocator(0));
        Check(locator != nullptr, "one locator");
        const std::string path = locator->GetPath();
        // Folds ".." by text alone, without the disk: "1.dir/sub/../../x.txt" becomes "x.txt"
        // beside 1.dir and so fails the prefix test.
        const fs::path normal = fs::path(path).lexically_normal();
        const std::string text = normal.string();
        // The added slash keeps a sibling such as "1.dir2" from passing as the folder, and rfind
        // from position 0 matches only at the start.
        const bool inFolder = text.rfind(m_folder + "/", 0) == 0;
        // Asked anew for each file. While the parser is unset or names no placeholder folder, the
        // exhibit folder alone is accepted.
        const std::string placeholders = parser ? parser->GetPlaceholderFolder() : std::string();
        const bool placeholder = !placeholders.empty() && text.rfind(placeholders + "/", 0) == 0;
        Check(inFolder || placeholder, "a file outside the folders", path);
        exhibitId = 1;
        return true;
    }
    // Not owned: the parser owns this importer, so the pointer can be set only once both exist.
    const CExhibitQVFileParser* parser = nullptr;

private:
    std::string m_folder;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 50000)
        return 0;
    const std::string folder = oldprojectfuzz::Folder() + "/1.dir";
    // The static makes the files once per process. Later inputs meet the same files, so damage
    // done by one run also shows in the checks of the next.
    static const bool made = [&] {
        fs::create_directories(folder + "/sub");
        fuzzsupport::WriteFixture(folder + "/letter.txt", "Dear Sir,\n");
        fuzzsupport::WriteFixture(folder + "/sub/scan.rtf", "{\\rtf1 real}");
        return true;
    }();
    (void)made;
    // Lies outside 1.dir, so it does not count among the project's entries below.
    const std::string path = oldprojectfuzz::WriteInput(data, size, "1.exh");
    CKestrinDB& database = oldprojectfuzz::Case();
    CQVExhibitCollection collection;
    {
        // The raw pointer is kept because ownership moves into the parser on the next line; it is
        // valid as long as the parser is.
        auto* importer = new CCheckingImporter(&database, folder);
        CExhibitQVFileParser parser(&database, nullptr, nullptr, nullptr, std::unique_ptr<CBundleImporter>(importer));
        // Must come before ParseFile, or a placeholder file would be taken for one outside the
        // folders.
        importer->parser = &parser;
        const int result = parser.ParseFile(path, collection);
        Check(result == 0, "the parse's answer");
        if (!parser.GetPlaceholderFolder().empty())
            Check(fs::is_empty(parser.GetPlaceholderFolder()), "placeholders removed");
    }
    Check(fs::exists(folder + "/letter.txt") && fs::exists(folder + "/sub/scan.rtf"), "the project's files stay");
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        (void)e;
        ++files;
    }
    // The walk counts directories as well: letter.txt, sub and sub/scan.rtf make 3.
    Check(files == 3, "nothing written into the project");
    // Every collected exhibit gets the same range, so that Write has a location for each.
    for (int i = 0; i < collection.GetCount(); ++i)
        collection.AddLocation(i, CTranscriptRange(CTranscriptPoint(0, 1, 0), CTranscriptPoint(0, 1, 9)));
    // No none.ptx exists, as the count above has just shown.
    collection.OnTranscriptAdded(0, folder + "/none.ptx");
    collection.Write(&database);
    // The case is shared by all inputs of the process, so the rows written here must not reach the
    // next one.
    Check(database.ExecuteSQL("DELETE FROM Structure"), "emptied");
    return 0;
}
