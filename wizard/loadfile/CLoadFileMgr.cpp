/*
 * Collects what an import offers the user: formats by name, marker lists, mapping targets and the
 * file-dialog filter. Initialize takes them from the data store, and formats saved in the settings
 * are laid over the store's formats afterwards. SaveLSP changes both the settings and the map in
 * memory, so a saved format is available at once. Settings calls depend on m_strSection, which is
 * therefore set before each group of reads or writes.
 */
#include "wizard/loadfile/CLoadFileMgr.h"

#include "wizard/loadfile/CLoadFileDataStore.h"
#include "wizard/loadfile/LoadFileHandle.h"

#include "fileutil/progress/IUIServices.h"
#include "foundation/text/LString.h"
#include "platform/devkitcx/CCXLogger.h"

#include <set>

namespace {

// A list of marker texts: trimmed, double blanks made single, split at blanks.
void AddMarkers(std::map<std::string, CLoadFileMarker>& markers, const std::string& list)
{
    // Blanks separate the entries, so a blank as delimiter has to be listed as "{space}". A text
    // already in the map is skipped, which lets the default and custom lists overlap.
    size_t start = 0;
    while (start < list.size()) {
        size_t blank = list.find(' ', start);
        if (blank == std::string::npos)
            blank = list.size();
        const std::string piece = list.substr(start, blank - start);
        start = blank + 1;
        if (piece.empty() || markers.count(piece))
            continue;
        CLoadFileMarker marker;
        marker.SetDisplayText(piece);
        markers.emplace(piece, marker);
    }
}

template <class Map>
void KeysOf(const Map& map, std::vector<std::string>& names)
{
    names.clear();
    for (const auto& entry : map)
        names.push_back(entry.first);
}

std::string Trimmed(const std::string& text)
{
    const size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return std::string();
    // A non-blank character is known to exist here, so the backward search cannot fail.
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

void ShowMessage(const std::string& text)
{
    // Without UI services the message is dropped and the caller simply continues.
    if (IUIServices* ui = GetUIServices())
        ui->MessageBox(text, XMB_OK, 0);
}

} // namespace

void CLoadFileMgr::Initialize(CLoadFileDataStore& store, CLoadFileContentProcessor* processor)
{
    m_pProcessor = processor;
    InitSupportedLSP(store);
    // The current format is picked after InitSupportedLSP so that saved formats count too.
    if (!m_mapSupportedLSP.empty())
        m_strCurrentLSP = m_mapSupportedLSP.begin()->first;
    // Joining the lists works because each marker text is followed by a blank; without it the last
    // default and the first custom marker would merge into one.
    AddMarkers(m_mapFieldDelims, store.GetDefaultFieldDelims() + store.GetCustomFieldDelims());
    AddMarkers(m_mapTextQuals, store.GetDefaultTextQuals() + store.GetCustomTextQuals());
    AddMarkers(m_mapRowDelims, store.GetDefaultRowDelims() + store.GetCustomRowDelims());
    const std::string targets = store.GetFieldMappings();
    size_t start = 0;
    while (start < targets.size()) {
        size_t comma = targets.find(',', start);
        if (comma == std::string::npos)
            comma = targets.size();
        // Empty pieces are left out: "a,,b" offers the two targets a and b.
        if (comma > start)
            m_vecMappingTargets.push_back(targets.substr(start, comma - start));
        start = comma + 1;
    }
}

void CLoadFileMgr::InitSupportedLSP(CLoadFileDataStore& store)
{
    CXLogPPDebug("CLoadFileMgr::InitSupportedLSP(CLoadFileDataStore&)");
    std::vector<CLSPDataStore> rows;
    store.GetLSPData(rows);
    std::set<std::string> filters;
    for (const auto& row : rows) {
        // Rows sharing a name describe one format: the markers and first-row flag of the last row
        // win, while the mapping entries of all of them are appended in row order. Assigning
        // fromRow as a whole would lose the entries gathered so far.
        CLoadFileLSPData& description = m_mapSupportedLSP[row.m_strName];
        const CLoadFileLSPData fromRow(row);
        description.m_fieldDelim = fromRow.m_fieldDelim;
        description.m_textQual = fromRow.m_textQual;
        description.m_rowDelim = fromRow.m_rowDelim;
        description.m_bFirstRowNames = fromRow.m_bFirstRowNames;
        description.m_vecMappings.insert(description.m_vecMappings.end(), fromRow.m_vecMappings.begin(),
                                         fromRow.m_vecMappings.end());
        filters.insert(row.m_strFilter);
    }
    // A store without formats still leaves one to choose, with the default markers.
    if (rows.empty()) {
        m_mapSupportedLSP.emplace("Custom", CLoadFileLSPData());
        filters.insert(CLSPDataStore::kAllFilesFilter);
    }
    m_strFilter.clear();
    // The set has removed duplicate filters; the all-files filter is taken out and put first, so
    // it precedes the sorted rest.
    if (filters.erase(CLSPDataStore::kAllFilesFilter))
        m_strFilter = std::string(CLSPDataStore::kAllFilesFilter) + "|";
    for (const auto& filter : filters)
        m_strFilter += filter + "|";
    // Runs last because the saved markers must replace those from the store.
    LoadSavedMappings();
}

bool CLoadFileMgr::ValidLoadFile(const std::string& path, const char* messageFormat)
{
    LoadFileHandle file;
    int cause = 0;
    if (file.Open(path, cause)) {
        m_strLoadFile = path;
        return true;
    }
    // Clearing the path keeps an earlier successful file from being taken for this one.
    m_strLoadFile.clear();
    QVFC::LString message;
    message.Format("Unable to open Load File %s. CFile cause %d", path.c_str(), cause);
    CXLogPPDebug(message.c_str());
    if (messageFormat) {
        // The caller's format names the path once, by "%s".
        std::string text = messageFormat;
        // The path is inserted as plain text rather than through formatting, so other percent
        // signs in the message or the path stay as they are.
        const size_t at = text.find("%s");
        if (at != std::string::npos)
            text.replace(at, 2, path);
        message = text;
    }
    ShowMessage(message);
    return false;
}

bool CLoadFileMgr::SaveLSP(CLSPDataStore row)
{
    // Trimming comes before the check so that a name made only of blanks is refused as empty.
    row.m_strName = Trimmed(row.m_strName);
    if (row.m_strName.empty() || row.m_strName.find('\\') != std::string::npos) {
        CXLogPPWarnF("Load-file format name \"%s\" refused: it would not make one settings key",
                     row.m_strName.c_str());
        return false;
    }
    m_strSection = std::string(kMappingsSection) + "\\" + row.m_strName;
    WriteString("Field Delimiter", row.m_strFieldDelim.c_str());
    WriteString("Row Delimiter", row.m_strRowDelim.c_str());
    WriteString("Text Qualifier", row.m_strTextQual.c_str());
    WriteInt("First Row is Field Name", row.m_nFirstRowNames);
    // An existing format is updated in place and keeps its mappings and subfield delimiter. The
    // result is true only for a new name, so false covers both a refused name and an updated
    // format.
    const auto [entry, inserted] = m_mapSupportedLSP.try_emplace(row.m_strName);
    CLoadFileLSPData& description = entry->second;
    description.m_fieldDelim.SetDisplayText(row.m_strFieldDelim);
    description.m_textQual.SetDisplayText(row.m_strTextQual);
    description.m_rowDelim.SetDisplayText(row.m_strRowDelim);
    description.m_bFirstRowNames = row.m_nFirstRowNames != 0;
    return inserted;
}

void CLoadFileMgr::LoadSavedMappings()
{
    m_strSection = kMappingsSection;
    std::vector<QVFC::LString> names;
    // The names are gathered before the loop, which moves m_strSection down to each format's own
    // key.
    GetSubKeyNames(names);
    for (const auto& name : names) {
        m_strSection = std::string(kMappingsSection) + "\\" + name;
        // A name the store also supplied keeps its mapping entries and only has its markers and
        // flag replaced; an unknown name gets a new entry without mappings.
        CLoadFileLSPData& description = m_mapSupportedLSP[name];
        QVFC::LString text;
        ReadString("Field Delimiter", text, "", 255);
        description.m_fieldDelim.SetDisplayText(text);
        ReadString("Text Qualifier", text, "", 255);
        description.m_textQual.SetDisplayText(text);
        ReadString("Row Delimiter", text, "", 255);
        description.m_rowDelim.SetDisplayText(text);
        description.m_bFirstRowNames = false;
    }
}

void CLoadFileMgr::GetLSPNames(std::vector<std::string>& names) const { KeysOf(m_mapSupportedLSP, names); }
void CLoadFileMgr::GetFieldDelimNames(std::vector<std::string>& names) const { KeysOf(m_mapFieldDelims, names); }
void CLoadFileMgr::GetTextQualNames(std::vector<std::string>& names) const { KeysOf(m_mapTextQuals, names); }
void CLoadFileMgr::GetRowDelimNames(std::vector<std::string>& names) const { KeysOf(m_mapRowDelims, names); }
