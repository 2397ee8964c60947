#pragma once
// The small query sets around a case's key facts: the key facts of an annotation, a key fact's
// title and description, the start date offered for a new key fact, the set over key fact dates
// and the sorted open of a set over key facts.
#include "kestrindb/content/CKestrinQuerySet.h"
#include "kestrindb/annotations/KeyFactData.h"
#include "kestrindb/core/NaturalSortString.h"
#include "kestrindb/content/OutlineQuerySets.h"
#include "kestrindb/content/TVRQuerySet.h"
#include "platform/mfc/COleDateTime.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <vector>

// Every key fact that has its item (a TVRItem row of item type 21), with the item's id; a key
// fact without it is no content of the case.
class CKeyFactQuerySet : public CTVRQuerySetT<CKeyFactData> {
public:
    explicit CKeyFactQuerySet(IKestrinDB* database, const CSortInfo* sort = nullptr);
    static const SQueryArgs& Args();
};

// The key facts of one data group: its member rows' key facts, with the members' group id.
class CKeyFactLookupByGroupIdQuerySet : public CKeyFactQuerySet {
public:
    CKeyFactLookupByGroupIdQuerySet(IKestrinDB* database, int32_t groupId, const CSortInfo* sort = nullptr);
};

class CAnnotKeyFactQuerySet : public CKestrinQuerySet {
public:
    CAnnotKeyFactQuerySet(IKestrinDB* database, uint32_t annotationId);
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override { return false; }
    int GetDataType() const override { return 21; }
    // Every key fact of the annotation, first to last; nothing when the set cannot open.
    void GetKeyFactIds(std::vector<int32_t>& ids);

    int32_t m_nKeyFactId = -1;
    CNaturalSortString m_title;
};

class CKeyFactTextOnlyQuerySet : public CKestrinQuerySet {
public:
    CKeyFactTextOnlyQuerySet(IKestrinDB* database, uint32_t keyFactId);
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override { return false; }
    int GetDataType() const override { return 21; }

    CString m_strTitle;
    CString m_strDescription;
};

// The title, or the id as "%d" when the key fact cannot be read.
CString GetKeyFactTitle(IKestrinDB* database, uint32_t keyFactId);

class CKeyFactDateRetrievalQuerySet {
public:
    explicit CKeyFactDateRetrievalQuerySet(IKestrinDB* database) : m_pDB(database) {}
    // The date and flags of the dated key fact with the highest id; without one (or when the
    // query fails, logged) today at noon, flags 0 and false.
    bool GetDefaultKeyFactStartDate(COleDateTime& date, int32_t& flags);

private:
    IKestrinDB* m_pDB;
};

// Every dated key fact's date, held with its status: a date that does not read is held as null
// and written back as NULL. The case upgrade's noon pass is one UPDATE over the same rows
// (NormalizeKeyFactDates of the upgrade operations); this set edits dates row by row.
class CKeyFactDateUpdateQuerySet : public CKestrinQuerySet {
public:
    explicit CKeyFactDateUpdateQuerySet(IKestrinDB* database);
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override;
    // The rows are key facts: their saves raise key fact events, not those of transcripts.
    int GetDataType() const override { return 21; }
    void ResetCurrentRecord() override;

    COleDateTime m_date;
};

// On a set over KeyFact: the sort items replaced by KF.Date (kind 2 only), then KF.Title, both in
// the sort's direction; then opens.
bool OpenSortedKeyFacts(CKestrinQuerySet& set, const kstDefines::CKestrinSorts& sort);
