#pragma once
// Every load-file description a wizard knows (the host's formats and those the user saved), the
// markers and mapping targets offered on its pages, the load-file filter, the chosen load file
// and the description in use. Saved formats live in the settings store under
// "ImportWiz\Mappings\<name>" (the three marker texts and the first-row flag; not the mappings).
#include "wizard/loadfile/CLSPDataStore.h"
#include "wizard/loadfile/CLoadFileLSPData.h"
#include "wizard/loadfile/CLoadFileMarker.h"

#include "foundation/settings/CZelSettings.h"

#include <map>
#include <string>
#include <vector>

class CLoadFileContentProcessor;
class CLoadFileDataStore;

class CLoadFileMgr : public CZelSettings {
public:
    static constexpr const char* kMappingsSection = "ImportWiz\\Mappings";

    CLoadFileMgr() = default;
    ~CLoadFileMgr() override = default;

    const char* GetSectionName() override { return m_strSection.c_str(); }

    // Fills the formats, the marker boxes and the targets from the host's data store; the
    // current format becomes the first in name order.
    void Initialize(CLoadFileDataStore& store, CLoadFileContentProcessor* processor);
    // The store's formats, then the saved ones, and the filter of all their filters.
    void InitSupportedLSP(CLoadFileDataStore& store);
    // Records the path when the file can be read; otherwise shows the message (the format,
    // filled with the path, when one is given) and empties the recorded path.
    bool ValidLoadFile(const std::string& path, const char* messageFormat = nullptr);

    // Stores a user's format and adds or updates its description (not its mappings). True when
    // the name was new. The name is trimmed; an empty one or one with "\" is refused (false,
    // nothing stored).
    bool SaveLSP(CLSPDataStore row);
    // Adds or updates the descriptions of every saved format; their first-row flag is false.
    void LoadSavedMappings();

    void GetLSPNames(std::vector<std::string>& names) const;
    void GetFieldDelimNames(std::vector<std::string>& names) const;
    void GetTextQualNames(std::vector<std::string>& names) const;
    void GetRowDelimNames(std::vector<std::string>& names) const;

    std::map<std::string, CLoadFileLSPData> m_mapSupportedLSP;
    std::map<std::string, CLoadFileMarker> m_mapFieldDelims;
    std::map<std::string, CLoadFileMarker> m_mapTextQuals;
    std::map<std::string, CLoadFileMarker> m_mapRowDelims;
    std::vector<std::string> m_vecMappingTargets;
    std::string m_strLoadFile;
    std::string m_strCurrentLSP;
    std::string m_strFilter;
    CLoadFileLSPData m_currentLSP;
    CLoadFileContentProcessor* m_pProcessor = nullptr;

private:
    std::string m_strSection = kMappingsSection;
};
