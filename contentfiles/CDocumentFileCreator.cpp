/*
 * Answers the import roads' questions about the content store by forwarding them to one case
 * database. Without a database the calls give false or an empty string, so callers see an ordinary
 * failure. RowsNaming differs from the rest: it queries the document table itself, in batches.
 */
#include "contentfiles/CDocumentFileCreator.h"

#include "kestrindb/core/KestrinDataTypes.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/database/CKestrinDB.h"
#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>

namespace {

// Bounds the number of parameters in one statement: 1200 GUIDs go out as 500, 500 and 200.
constexpr size_t kGuidsPerStatement = 500;
constexpr unsigned long kDocumentGuid = 1;

} // namespace

CDocumentFileCreator::CDocumentFileCreator(CKestrinDB* database, int defaultPermissionLevel)
    : CKestrinDBContentFileCreator("Document", 12, defaultPermissionLevel), m_pKestrinDB(database)
{
}

CDocumentFileCreator::~CDocumentFileCreator() = default;

bool CDocumentFileCreator::PutFile(const std::string& source, const std::string& guid)
{
    CXLogPPDebug("bool CDocumentFileCreator::PutFile(const std::string&, const std::string&)");
    return m_pKestrinDB && m_pKestrinDB->PutFile(GetContentDataType(), source, CContentId(guid));
}

bool CDocumentFileCreator::GetContentFile(std::string& path, const std::string&)
{
    CXLogPPDebug("bool CDocumentFileCreator::GetContentFile(std::string&, const std::string&)");
    CXLOG_REPORT(CXLOG_ERROR, "A case database hands out no content file.");
    // Cleared so that a caller who ignores the false can't go on with an old path.
    path.clear();
    return false;
}

bool CDocumentFileCreator::FileExists(const std::string& guid)
{
    CXLogPPDebug("bool CDocumentFileCreator::FileExists(const std::string&)");
    return m_pKestrinDB && m_pKestrinDB->ContentFileExists(GetContentDataType(), guid);
}

bool CDocumentFileCreator::IsRAS()
{
    CXLogPPDebug("bool CDocumentFileCreator::IsRAS()");
    return m_pKestrinDB && m_pKestrinDB->IsRemoteAccess();
}

std::string CDocumentFileCreator::GetPathToContent(const std::string& guid)
{
    CXLogPPDebug("std::string CDocumentFileCreator::GetPathToContent(const std::string&)");
    return m_pKestrinDB ? m_pKestrinDB->GetContentPath(GetContentDataType(), guid) : std::string();
}

std::string CDocumentFileCreator::GetPathToImportContent(const std::string& guid)
{
    CXLogPPDebug("std::string CDocumentFileCreator::GetPathToImportContent(const std::string&)");
    // The same path as GetPathToContent. PlaceBuiltFile compares the two and, on a match, keeps
    // the built file, since it is then the stored content itself.
    return m_pKestrinDB ? m_pKestrinDB->GetContentPath(GetContentDataType(), guid) : std::string();
}

std::string CDocumentFileCreator::GetPathToDocumentOCR(const std::string& guid)
{
    CXLogPPDebug("std::string CDocumentFileCreator::GetPathToDocumentOCR(const std::string&)");
    return m_pKestrinDB ? m_pKestrinDB->GetContentPath(CKestrinDataTypes::eOCR, guid) : std::string();
}

bool CDocumentFileCreator::RowsNaming(const std::vector<std::string>& guids, std::set<std::string>& named)
{
    // Emptied even when there is no database. An empty GUID list with a database runs no statement
    // and returns true with nothing named.
    named.clear();
    if (!m_pKestrinDB)
        return false;
    const std::string table = m_pKestrinDB->GetTableName(KestrinSchema::DOCUMENT);
    const std::string column = table + "." + m_pKestrinDB->GetFieldName(KestrinSchema::DOCUMENT, kDocumentGuid);
    for (size_t at = 0; at < guids.size(); at += kGuidsPerStatement) {
        std::string markers;
        std::vector<_variant_t> params;
        for (size_t i = at; i < std::min(guids.size(), at + kGuidsPerStatement); ++i) {
            // Three GUIDs give "?, ?, ?". The GUIDs travel as parameters, and the statement text
            // takes in just the table and column names, so markers and params must grow together.
            markers += markers.empty() ? "?" : ", ?";
            std::string lower = guids[i];
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            params.emplace_back(lower); // rows keep their GUIDs in lower case
        }
        ado::ResultSet rows;
        // A failed batch ends the search. Names from earlier batches stay in the set, so it is
        // complete only when the result is true.
        if (!m_pKestrinDB->QueryRows("SELECT " + column + " FROM " + table + " WHERE " + column + " IN (" + markers +
                                         ")",
                                     params, rows, nullptr))
            return false;
        for (const auto row : rows.rows)
            if (row.size() && !row[0].IsNullOrEmpty())
                named.insert(row[0].ToString());
    }
    return true;
}
