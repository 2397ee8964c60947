#pragma once
// The member rows of data groups (GroupMembers: one row per member item, exactly one item
// column set) as records, the query sets over them and the event of a member row. The table has
// no key: a membership is changed by deleting its row and adding a new one.
#include "kestrindb/content/CKestrinQuerySet.h"
#include "kestrindb/content/DataGroupModel.h"
#include "kestrindb/core/KestrinDBEvents.h"
#include "platform/mfc/CString.h"

#include <vector>

class CBasicGroupMemberData {
public:
    virtual ~CBasicGroupMemberData() = default;
    uint32_t m_nGroupId = 0;
    uint32_t m_nTranscriptId = 0;
    uint32_t m_nDocumentId = 0;
    uint32_t m_nResearchId = 0;
    uint32_t m_nPleadingId = 0;
    uint32_t m_nKeyFactId = 0;
    uint32_t m_nCharacterId = 0;
    uint32_t m_nOutlineId = 0;
};

// The event of a member row; events 8 and 10 to 13 carry the group and the document (data
// type 12) or else the transcript (0) of the row.
class CKestrinDBGroupMemberEvent : public CKestrinDBEvent {
public:
    CKestrinDBGroupMemberEvent(int eventNumber, int tableId, uint32_t objectId, uint32_t dataType)
        : CKestrinDBEvent(eventNumber, tableId, objectId, dataType)
    {
    }
    CZelEvent* Clone() const override { return new CKestrinDBGroupMemberEvent(*this); }
    uint32_t m_nGroupId = 0;
    uint32_t m_nContentId = 0;
    int m_nContentDataType = 0;
};

class CBasicGroupMemberQuerySet : public CKestrinQuerySet, public CBasicGroupMemberData {
public:
    explicit CBasicGroupMemberQuerySet(IKestrinDB* database);

    bool LoadCurrentRecord() override;
    // Zero ids are written as NULL.
    bool SetDataToRecordset() override;
    void ResetCurrentRecord() override;
    // A row that was read (object id 0) is not written: true without touching the server.
    bool Update() override;
    bool AddNew() override;
    // Deletes one row of the current row's values (of two equal rows, one stays) and reads the
    // set again; the current row is then the first.
    bool DeleteCurrentRecord() override;
    int GetDataType() const override { return 4; }
    int GetEventTableId() const override { return 5; }
    CZelEvent* CreateEvent(int eventNumber, int tableId, uint32_t objectId, int dataType) override;

    // The member column of a built-in item category (0 to 6); null for any other.
    static const char* MemberColumn(int category);
};

class CBasicGroupMemberByIdQuerySet : public CBasicGroupMemberQuerySet {
public:
    CBasicGroupMemberByIdQuerySet(IKestrinDB* database, uint32_t groupId);
    // Opens on the rows of the category (0 to 6); any other is logged and refused.
    bool OpenByContentType(int category);
    // Appends the ids of the category's rows to the list; false when the set does not open.
    bool GetMemberIds(int category, std::vector<unsigned long>& ids);
    uint32_t m_nRequestedGroupId;
};

class CBasicGroupMemberByIdOnlyTxQuerySet : public CBasicGroupMemberByIdQuerySet {
public:
    CBasicGroupMemberByIdOnlyTxQuerySet(IKestrinDB* database, uint32_t groupId);
};
class CBasicGroupMemberByIdOnlyExQuerySet : public CBasicGroupMemberByIdQuerySet {
public:
    CBasicGroupMemberByIdOnlyExQuerySet(IKestrinDB* database, uint32_t groupId);
};
class CBasicGroupMemberByIdOnlyExOnlyOCRQuerySet : public CBasicGroupMemberByIdOnlyExQuerySet {
public:
    CBasicGroupMemberByIdOnlyExOnlyOCRQuerySet(IKestrinDB* database, uint32_t groupId);
};
class CBasicGroupMemberByIdOnlyExOnlyVTQuerySet : public CBasicGroupMemberByIdOnlyExQuerySet {
public:
    CBasicGroupMemberByIdOnlyExOnlyVTQuerySet(IKestrinDB* database, uint32_t groupId);
};
class CBasicGroupMemberByIdOnlyPleadQuerySet : public CBasicGroupMemberByIdQuerySet {
public:
    CBasicGroupMemberByIdOnlyPleadQuerySet(IKestrinDB* database, uint32_t groupId);
};
class CBasicGroupMemberByIdOnlyPleadOnlyOCRQuerySet : public CBasicGroupMemberByIdOnlyPleadQuerySet {
public:
    CBasicGroupMemberByIdOnlyPleadOnlyOCRQuerySet(IKestrinDB* database, uint32_t groupId);
};
class CBasicGroupMemberByIdOnlyPleadOnlyVTQuerySet : public CBasicGroupMemberByIdOnlyPleadQuerySet {
public:
    CBasicGroupMemberByIdOnlyPleadOnlyVTQuerySet(IKestrinDB* database, uint32_t groupId);
};
class CBasicGroupMemberByIdOnlyResQuerySet : public CBasicGroupMemberByIdQuerySet {
public:
    CBasicGroupMemberByIdOnlyResQuerySet(IKestrinDB* database, uint32_t groupId);
};
class CBasicGroupMemberByIdOnlyResOnlyOCRQuerySet : public CBasicGroupMemberByIdOnlyResQuerySet {
public:
    CBasicGroupMemberByIdOnlyResOnlyOCRQuerySet(IKestrinDB* database, uint32_t groupId);
};
class CBasicGroupMemberByIdOnlyResOnlyVTQuerySet : public CBasicGroupMemberByIdOnlyResQuerySet {
public:
    CBasicGroupMemberByIdOnlyResOnlyVTQuerySet(IKestrinDB* database, uint32_t groupId);
};
class CBasicGroupMemberByGroupByTxQuerySet : public CBasicGroupMemberByIdQuerySet {
public:
    CBasicGroupMemberByGroupByTxQuerySet(IKestrinDB* database, uint32_t groupId, uint32_t transcriptId);
};
class CBasicGroupMemberByGroupByExQuerySet : public CBasicGroupMemberByIdQuerySet {
public:
    CBasicGroupMemberByGroupByExQuerySet(IKestrinDB* database, uint32_t groupId, uint32_t documentId);
};

// The members with the name of their content file: "<GUID>.rtx" of a realtime transcript,
// "<GUID>.ptx" of another transcript, "<GUID>.xml" of a document.
class CFTRGroupMemberByIdQuerySet : public CBasicGroupMemberByIdQuerySet {
public:
    CFTRGroupMemberByIdQuerySet(IKestrinDB* database, uint32_t groupId);
    bool LoadCurrentRecord() override;
    void ResetCurrentRecord() override;
    CString m_strContentFileName;
};

class CBasicGroupMemberByGUIDAndGroupIdQuerySet : public CFTRGroupMemberByIdQuerySet {
public:
    CBasicGroupMemberByGUIDAndGroupIdQuerySet(IKestrinDB* database, uint32_t groupId, const CString& guid);
    // Kind 1: a transcript has the GUID; 5: a document has it; 4: either; any other value is
    // a group id, and the item must be a member of that group.
    static bool IsContentInGroup(IKestrinDB* database, int groupIdOrKind, const CString& guid);
};

class CReportWizardGroupMemberQuerySet : public CBasicGroupMemberByIdQuerySet {
public:
    CReportWizardGroupMemberQuerySet(IKestrinDB* database, uint32_t groupId);
    bool LoadCurrentRecord() override;
    void ResetCurrentRecord() override;
    CString m_strName;
    bool m_bIsTranscript = false;
};

// The older member layout: a row carries a transcript id and a document id, the other one 0.
// Only the group, transcript and document columns are read and written. The events are those
// of the member sets, under the base's event table of data type 4 (-1, class 3000); an added
// row keeps object id 0, so Update never writes.
class CAccessExistingGroupMemberQuerySet : public CKestrinQuerySet, public CBasicGroupMemberData {
public:
    explicit CAccessExistingGroupMemberQuerySet(IKestrinDB* database);

    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override;
    void ResetCurrentRecord() override;
    bool Update() override;
    int GetDataType() const override { return 4; }
    CZelEvent* CreateEvent(int eventNumber, int tableId, uint32_t objectId, int dataType) override;
};

class CAccessExistingGroupMemberByGroupIdQuerySet : public CAccessExistingGroupMemberQuerySet {
public:
    CAccessExistingGroupMemberByGroupIdQuerySet(IKestrinDB* database, uint32_t groupId);
};
// Transcript members (document id 0).
class CAccessExistingGroupMemberByGroupIdOnlyTxQuerySet : public CAccessExistingGroupMemberByGroupIdQuerySet {
public:
    CAccessExistingGroupMemberByGroupIdOnlyTxQuerySet(IKestrinDB* database, uint32_t groupId);
};
// Document members (transcript id 0).
class CAccessExistingGroupMemberByGroupIdOnlyExQuerySet : public CAccessExistingGroupMemberByGroupIdQuerySet {
public:
    CAccessExistingGroupMemberByGroupIdOnlyExQuerySet(IKestrinDB* database, uint32_t groupId);
};
