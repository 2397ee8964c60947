#pragma once
// The small query sets around a case's key facts: the key facts of an annotation, a key fact's
// title and description, and the start date offered for a new key fact.
#include "kestrindb/CKestrinQuerySet.h"
#include "kestrindb/NaturalSortString.h"
#include "platform/mfc/COleDateTime.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <vector>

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
