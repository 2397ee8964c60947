#include "qvadmin/cases/CCaseWordIndexEngine.h"

#include "kestrindb/content/WordIndexContent.h"
#include "kestrindb/database/CKestrinDB.h"
#include "platform/devkitcx/CCXLogger.h"
#include "viewertechctrl/indexing/CViewerTechCaseContentIndexer.h"
#include "wordindex/client/CSearchClient.h"
#include "wordindex/tables/CCaseSearchClientDBDelegate.h"
#include "wordindex/tables/CCaseWIContentSource.h"
#include "wordindex/tables/CSyncWIDocumentsTable.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// The sort table as the case's content list fills it: rows appended to a temporary file, which
// the build opens again by its name and which goes with the session (its name is kept from
// the moment it is made, so that a fill that fails leaves no file behind either).
class CSortTableFill : public IWordIndexSortTable {
public:
    CSortTableFill(TLookupTable<SSortWordIndexRow>& table, std::string& file) : m_table(table), m_file(file) {}
    std::string GetFilePath() const override
    {
        if (m_file.empty())
            m_table.GetTempName(m_file);
        return m_file;
    }
    bool OpenForAppend(const std::string& path) override { return !path.empty() && m_table.OpenAppend(path, false); }
    bool Append(uint32_t sortValue, uint32_t localId, uint16_t docType) override
    {
        return m_table.Append(SSortWordIndexRow{sortValue, localId, docType});
    }

private:
    TLookupTable<SSortWordIndexRow>& m_table;
    std::string& m_file;
};

class CCaseWordIndexBuildSession : public IWordIndexBuildSession {
public:
    explicit CCaseWordIndexBuildSession(CKestrinDB& database)
        : m_db(database), m_delegate(&database), m_content(&database), m_sync(&m_content, &m_delegate)
    {
    }
    ~CCaseWordIndexBuildSession() override
    {
        // The client lets go of the delegate's index before the delegate goes.
        m_client.reset();
        m_sortTable.Close();
        if (!m_sortFile.empty()) {
            std::error_code ec;
            std::filesystem::remove(m_sortFile, ec);
        }
    }

    bool SyncDocuments() override { return m_sync.UpdateSearchFiles(); }

    int OpenSearchClient(const std::string& folder) override
    {
        // The case-database delegate stays this session's; the client makes the index's
        // folders and first build when the case has none yet.
        int result = OpenSearchClientCX(folder, m_client, &m_delegate, false, true, nullptr, nullptr);
        // Native documents are read through the document viewer's content indexer.
        if (auto* client = dynamic_cast<CSearchClient*>(m_client.get()))
            client->SetContentIndexerFactory(ViewerTechContentIndexerFactory());
        return result;
    }

    bool PrepareContent() override
    {
        std::vector<std::pair<int, std::string>> folders;
        GetWordIndexFolders(m_db, folders);
        m_folders.clear();
        for (auto& [kind, folder] : folders) {
            // The build appends the documents' file names to the folder as it stands.
            if (!folder.empty() && folder.back() != '/')
                folder += '/';
            m_folders.push_back(CDocumentDir{static_cast<uint32_t>(kind), folder});
        }
        CSortTableFill fill(m_sortTable, m_sortFile);
        const bool filled = AddWordIndexContent(m_db, fill);
        m_sortTable.Close();
        return filled;
    }

    int Build(CBuildProgress* progress, const std::string& noiseWordFile, bool rebuildAll) override
    {
        if (!m_client)
            return ESCR_DB_NOT_OPEN;
        return SearchClientBuildUI(m_client, progress, static_cast<unsigned>(m_folders.size()), m_folders.data(),
                                   noiseWordFile.c_str(), rebuildAll ? 1 : 0, &m_sortTable, true);
    }

private:
    CKestrinDB& m_db;
    CCaseSearchClientDBDelegate m_delegate;
    CCaseWIContentSource m_content;
    CSyncWIDocumentsTable m_sync;
    std::shared_ptr<CSearchCX> m_client;
    std::vector<CDocumentDir> m_folders;
    TLookupTable<SSortWordIndexRow> m_sortTable;
    std::string m_sortFile;
};

} // namespace

std::unique_ptr<IWordIndexBuildSession> CCaseWordIndexEngine::BeginBuild(CKestrinDB& database)
{
    return std::make_unique<CCaseWordIndexBuildSession>(database);
}
