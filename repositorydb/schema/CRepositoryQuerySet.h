#pragma once
// The base of every query set over a repository table: an updateable set on a repository
// whose successful moves and finds load the current row into the derived set's members, and
// the one road by which the sets copy their rows into another repository.
#include "CorvantisDB/cloning/CAutoNumberSuspender.h"
#include "CorvantisDB/queryset/CCorvantisUpdateableQuerySet.h"
#include "platform/devkitcx/CCXException.h"
#include "repositorydb/schema/IRepositoryDB.h"

#include <cstdint>
#include <optional>

class CRepositoryQuerySet : public CCorvantisUpdateableQuerySet {
public:
    explicit CRepositoryQuerySet(IRepositoryDB* database);

    bool MoveFirst() override;
    bool MoveLast() override;
    bool MoveNext() override;
    bool MovePrevious() override;
    bool Move(long rows) override;
    bool MoveTo(long rowIndex) override;
    bool FindNum(int32_t fieldId, int32_t tableId, unsigned long value) override;
    bool FindString(int32_t fieldId, int32_t tableId, const char* text, bool like) override;
    // Opens the set for inserting first when it is not open: no existing row is read.
    bool AddNew() override;

    IRepositoryDB* GetRepositoryDB() const { return m_pRepositoryDB; }

protected:
    // AddNew, then the identity the database gave the new row read into the id member.
    bool AddNewReadingId(int32_t tableId, int32_t& idMember);
    // Dates of the repository are read and written as they stand, without zone conversion.
    COleDateTime ReadDate(int32_t tableId, int32_t fieldId);

private:
    IRepositoryDB* m_pRepositoryDB;
};

// The texts of a set's CopyToDatabase failures and the file they are reported from.
struct SRepositoryCopyTexts {
    const char* query;
    const char* open;
    const char* write;
    const char* source;
};

// Copies every row of the source set into the destination repository: with preserveIds each row
// keeps its key (an existing row of that key is updated in place), without it every row is added
// anew. ById is the destination set of one key, made from keyOf(source); it has the source's row
// members (AssignRow) and the write-identity flag m_bWriteIdentity. With an identity table the
// destination takes explicit ids of that table while the rows are written and its next generated
// id follows them afterwards. Answers the number of rows written; failures raise a CCXException
// (type 3).
template <class ById, class Source, class KeyOf>
int32_t CopyRowsByKey(Source& source, IRepositoryDB* destination, bool preserveIds,
                      std::optional<int32_t> identityTable, const SRepositoryCopyTexts& texts, KeyOf keyOf)
{
    if (!source.Open(false))
        ThrowCXExceptionFn(3, texts.query, texts.source, __LINE__, nullptr);
    if (!source.MoveFirst())
        return 0;
    std::optional<CAutoNumberSuspender> suspender;
    if (identityTable)
        suspender.emplace(preserveIds, destination, *identityTable);
    const bool writeIdentity = preserveIds && (!suspender || suspender->IsOk());
    int32_t count = 0;
    do {
        ById target(destination, keyOf(source));
        if (!target.Open(false))
            ThrowCXExceptionFn(3, texts.open, texts.source, __LINE__, nullptr);
        const bool exists = preserveIds && target.MoveFirst();
        target.AssignRow(source);
        if (exists) {
            if (!target.Update())
                ThrowCXExceptionFn(3, texts.write, texts.source, __LINE__, nullptr);
        } else {
            target.m_bWriteIdentity = writeIdentity;
            if (!target.AddNew())
                ThrowCXExceptionFn(3, texts.write, texts.source, __LINE__, nullptr);
        }
        ++count;
    } while (source.MoveNext());
    return count;
}

// CopyRowsByKey for a table whose key is its identity column, the id member m_nId.
template <class ById, class Source>
int32_t CopyRepositoryRows(Source& source, IRepositoryDB* destination, bool preserveIds, int32_t tableId,
                           const SRepositoryCopyTexts& texts)
{
    return CopyRowsByKey<ById>(source, destination, preserveIds, tableId, texts,
                               [](const Source& s) { return s.m_nId; });
}
