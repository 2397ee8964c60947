#pragma once
// The record set of TranscriptCX: the transcripts and documents of a case, a row a file, with
// the folder that holds it (fk_TxFolder: a folder's rows go with it) and the bundle it came
// from. Besides the family's operations it finds rows by file name (the GUID with the
// extension dropped, compared without regard to letter case), fills row caches by id and by
// file name, and gives an older table the three party columns it lacks.
#include "kestrinconverter/model/CKestrinTranscript.h"
#include "kestrinconverter/model/KestrinRows.h"
#include "kestrinconverter/tables/CKestrinRowTable.h"
#include "kestrinconverter/tables/KestrinRowCaches.h"
#include "legacyimport/projects/KestrinProjectLayout.h"

#include <memory>
#include <vector>

namespace KestrinConv {

using CKestrinTranscriptChain = std::vector<std::unique_ptr<CKestrinTranscript>>;

class CTranscriptTable : public CKestrinRowTable<CTranscriptAccessor> {
public:
    // The longest stem of a file name that can be a GUID of the table.
    static constexpr size_t kMaxFileStem = 42;

    CTranscriptTable(CKestrinConnection& connection, const std::string& tableName = kestrin70::TranscriptCX::Name)
        : CKestrinRowTable(connection, tableName)
    {
    }

    const KestrinColumnMap<CTranscriptAccessor>& Columns() const override;
    std::vector<SKestrinForeignKey> ForeignKeys() const override;
    void DumpRow(std::FILE* file, const CTranscriptAccessor& row) const override;
    uint32_t NextId(CNextIdsRow& row) override { return ++row.dwTranscript; }
    void SetNextId(CNextIdsRow& row, uint32_t value) override { row.dwTranscript = value; }
    bool SeedNextId() override { return RaiseNextId(1, 20, false); }
    // No default rows: the counter alone.
    bool CreateDefaults() override { return SeedNextId(); }

    // szDefendant, szPlaintiff and szCaseNumber added to a table of the older layout.
    bool AddPartyColumns();

    bool OpenByFolder(uint32_t caseId, uint32_t folderId, CKestrinCursor<CTranscriptAccessor>& cursor)
    {
        return OpenByColumn(caseId, 18, folderId, cursor);
    }

    bool GetNameAndDescription(uint32_t caseId, uint32_t id, std::string& name, std::string& description);
    // The GUID, base name, description, notes, document type, time (low 16 bits) and date.
    bool GetInfo(uint32_t caseId, uint32_t id, CKestrinTranscript* transcript);
    // The id of the row whose GUID is the file name without its extension; a stem of more
    // than 42 characters answers false without a query. The id is 0 unless found.
    bool FindIdByFileName(uint32_t caseId, const std::string& fileName, uint32_t& id);
    bool FindIdAndDescriptionByFileName(uint32_t caseId, const std::string& fileName, uint32_t& id,
                                        std::string& description);
    // The case's rows but the placeholder, keyed by id.
    bool CacheById(uint32_t caseId, CTranscriptRowCache& cache);
    // The same keyed by file name. A table without the party columns gains them first.
    bool CacheByFileName(uint32_t caseId, CTranscriptRowCache& cache);
    static bool LoadFromCache(const std::string& fileName, CKestrinTranscript* transcript,
                              const CTranscriptRowCache& cache);
    // The case's transcripts but the placeholder, the last row read first.
    bool LoadList(uint32_t caseId, CKestrinTranscriptChain& chain);
    // The case's transcripts but the placeholder under the node, in the order read.
    bool LoadAll(uint32_t caseId, CKestrinNode* node);
    // The same over every case; lastCaseId is the case of the last row read.
    bool LoadListAllCases(CKestrinTranscriptChain& chain, uint32_t& lastCaseId);
    bool LoadById(uint32_t caseId, uint32_t id, CKestrinTranscript* transcript);
    // The GUID compared as the column compares (letter case aside), bound.
    bool LoadByGUID(uint32_t caseId, const std::string& guid, CKestrinTranscript* transcript);
    bool ExistsByGUID(uint32_t caseId, const std::string& guid);
    // An id of 0 is drawn first and given to the transcript.
    bool Save(uint32_t caseId, CKestrinTranscript* transcript);
    // The transcript's annotations and entries go with it through their keys.
    bool Delete(uint32_t caseId, const CKestrinTranscript* transcript)
    {
        return transcript && DeleteById(caseId, transcript->ID);
    }

private:
    bool OpenByGUID(uint32_t caseId, const std::string& guid, CKestrinCursor<CTranscriptAccessor>& cursor);
    bool FindByFileName(uint32_t caseId, const std::string& fileName, CTranscriptAccessor& row);
    bool ReadChain(const char* format, uint32_t caseId, CKestrinTranscriptChain& chain, uint32_t* lastCaseId);
};

} // namespace KestrinConv
