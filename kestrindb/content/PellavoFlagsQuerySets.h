#pragma once
// The citation service's status flags of a case: each flag's name, the bitmap that shows it and
// its help text. Names are kept in lower case on every read, write and search, so a look-up by
// name does not depend on case.
#include "kestrindb/content/CKestrinQuerySet.h"
#include "platform/mfc/CString.h"

class IKestrinDB;

class CPellavoFlagsQuerySet : public CKestrinQuerySet {
public:
    // Every flag row.
    explicit CPellavoFlagsQuerySet(IKestrinDB* database);

    // The flags' own data type: their events carry the class of their own table.
    int GetDataType() const override { return 24; }
    bool LoadCurrentRecord() override;
    // Lower-cases the name member, then writes name, file name and help text (the id is the
    // server's); texts longer than their column are cut with the warning.
    bool SetDataToRecordset() override;
    void ResetCurrentRecord() override;

    uint32_t m_nFlagId = 0;
    CString m_strName;
    CString m_strFileName;
    CString m_strHelpText;
};

class CPellavoFlagsByIdQuerySet : public CPellavoFlagsQuerySet {
public:
    CPellavoFlagsByIdQuerySet(IKestrinDB* database, unsigned long flagId);
};

class CPellavoFlagsByFlagNameQuerySet : public CPellavoFlagsQuerySet {
public:
    CPellavoFlagsByFlagNameQuerySet(IKestrinDB* database, const CString& name);
};
