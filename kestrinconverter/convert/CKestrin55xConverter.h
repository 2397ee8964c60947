#pragma once
// The converter of a Kestrin 5.5x project into a new 7.0 database, on the plan of the 5.0x one
// (the run, the table copy procedure, the stages the layouts share): besides the 5.0x tables it
// copies bundles, published exhibits with their files (counting the pages of every TIFF file in
// the project's exhibit folder), offline published exhibits and user lists, rebuilds the members
// of the default search groups from the transcripts and published exhibits it stored, and moves
// the table-of-contents entries' ids up by 20 with their parents.
#include "kestrinconverter/convert/CKestrinConverterBase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace KestrinConv {

class CKestrin55xConverter : public CKestrinConverterBase {
public:
    // The last of the new database's default search groups and of their settings.
    static constexpr uint32_t kLastDefaultGroup = 5;
    // The default groups every converted transcript joins, and every published exhibit.
    static constexpr uint32_t kTranscriptGroup = 1, kPubExhibitGroup = 5, kAllDiscoveryGroup = 4;
    // A search-group member that is a published exhibit.
    static constexpr uint32_t kRefTypePubExhibit = 257;
    // The order a PDF file of a published exhibit takes: after every image file.
    static constexpr uint32_t kPdfOrder = 999999;

    explicit CKestrin55xConverter(IConversionStepSink* window);
    ~CKestrin55xConverter() override;

    // target: where the new project's link file goes; source: the 5.5x project's link file.
    // True when every stage succeeded.
    bool Run(const std::string& target, const std::string& source);

    // Stages 1 to 19 and 21; each answers false only when its 7.0 table cannot be opened for
    // the case, one of its SELECTs fails or its transaction cannot be committed.
    bool ConvertUsers();
    bool ConvertBundles();
    bool ConvertSearchGroups();
    bool ConvertIssues();
    bool ConvertFolders();
    bool ConvertPubExhibits();
    bool ConvertPubExhibitFiles();
    bool ConvertOfflinePubExhibits();
    bool ConvertTranscripts();
    bool ConvertSearchGroupMembers();
    bool ConvertOfflineDocs();
    bool ConvertAnnotations();
    bool ConvertSearchGroupSettings();
    bool ConvertReports();
    bool ConvertIssueLists();
    bool ConvertResults();
    bool ConvertTOCEntries();
    bool ConvertIssueSettings();
    bool ConvertUserLists();
    bool WriteNextIds();

    // The project's exhibit folder: the link file's path with ".dir", then "Exhibits".
    static std::string ExhibitFolder(const std::string& sourceLink);
    // Whether a published-exhibit file's GUID and extension name a file of that folder: no
    // separator, no drive, no "." or "..", nothing empty.
    static bool IsPlainFileName(const std::string& name);
    // The pages of the TIFF file named guid + extension in the folder, found without regard to
    // letter case; 0 when it is not there or not a TIFF file, or the name is not plain.
    static int32_t TiffPages(const std::string& folder, const std::string& guid, const std::string& extension);

    // The shared counters and those of the 5.5x layout's own tables.
    struct SCounters : SSharedCounters {
        uint32_t pubExhibits = 0, pubExhibitFiles = 0, bundles = 0, offlinePubExhibits = 0, userLists = 0;
    };
    const SCounters& GetCounters() const { return m_counters; }
    // The transcripts and published exhibits stored, in source order.
    const std::vector<uint32_t>& GetTranscriptIds() const { return m_transcriptIds; }
    const std::vector<uint32_t>& GetPubExhibitIds() const { return m_pubExhibitIds; }

private:
    std::vector<uint32_t> m_transcriptIds;
    std::vector<uint32_t> m_pubExhibitIds;
    SCounters m_counters;
};

} // namespace KestrinConv
