#pragma once
// The group filter of a case copy: for one data group of the source case, which items belong
// to it (item id to upper-case GUID), whether it takes every item of a category, and which
// visible groups of the case are related to it. Filled once before the copy, then only asked.
#include "kestrindb/content/CKestrinQuerySet.h"
#include "kestrindb/groups/DataGroup.h"
#include "platform/mfc/CString.h"

#include <map>

class ICXCloneProgress;

// The member ids of a group's rows of one category with the GUID of their item (characters
// with a fixed text).
class CGroupGuidsQuerySet : public CKestrinQuerySet {
public:
    int GetDataType() const override { return 0; }
    bool LoadCurrentRecord() override { return true; }
    // Keeps the first entry of a key; false, logged, when the set does not open.
    bool Load(std::map<unsigned long, CString>& map);

protected:
    CGroupGuidsQuerySet(IKestrinDB* database, uint32_t groupId, int32_t memberField, int32_t table,
                        int32_t guidField, const char* name);

private:
    int32_t m_nMemberField;
    int32_t m_nTable;
    int32_t m_nGuidField;
    const char* m_pszName;
};

class CTranscriptGuidsByGroupQuerySet : public CGroupGuidsQuerySet {
public:
    CTranscriptGuidsByGroupQuerySet(IKestrinDB* database, uint32_t groupId);
};
class CResearchGuidsByGroupQuerySet : public CGroupGuidsQuerySet {
public:
    CResearchGuidsByGroupQuerySet(IKestrinDB* database, uint32_t groupId);
};
class COutlineGuidsByGroupQuerySet : public CGroupGuidsQuerySet {
public:
    COutlineGuidsByGroupQuerySet(IKestrinDB* database, uint32_t groupId);
};
class CCharactersByGroupQuerySet : public CGroupGuidsQuerySet {
public:
    CCharactersByGroupQuerySet(IKestrinDB* database, uint32_t groupId);
};

class CDataGroupGuidMap {
public:
    using IdMap = std::map<unsigned long, CString>;

    CDataGroupGuidMap() = default;
    virtual ~CDataGroupGuidMap() = default;

    void SetAllGroupsOption(bool on) { m_bAllGroups = on; }
    bool GetAllGroupsOption() const { return m_bAllGroups; }
    // The first switch: of the issue links only research's, and no structure, transcript
    // summaries or character smart tags.
    void SetFirstOption(bool on) { m_bFirstOption = on; }
    bool GetFirstOption() const { return m_bFirstOption; }
    void SetSecondOption(bool on) { m_bSecondOption = on; }
    bool GetSecondOption() const { return m_bSecondOption; }
    void SetThirdOption(bool on) { m_bThirdOption = on; }
    bool GetThirdOption() const { return m_bThirdOption; }
    void SetFourthOption(bool on) { m_bFourthOption = on; }
    bool GetFourthOption() const { return m_bFourthOption; }
    void SetDataGroup(CBaseDataGroup* group) { m_pDataGroup = group; }

    bool Load(IKestrinDB* database, uint32_t groupId, ICXCloneProgress* progress);
    bool LoadGroup(IKestrinDB* database);
    void AggregateAllStatus(IKestrinDB* database);
    bool LoadMembers(IKestrinDB* database);
    bool LoadContentMembers(IKestrinDB* database, int dataType, IdMap& map);
    bool LoadVisibleGroups(IKestrinDB* database, ICXCloneProgress* progress);

    bool HasId(int dataType, unsigned long id) const;
    bool HasFile(int dataType, const CString& fileName) const;
    bool HasTranscriptFile(const CString& fileName) const;
    bool IsCategoryEnabled(int category) const;
    bool HasCategoryContent(int category) const;
    bool IsEverythingSelected() const;
    bool IsItemInRelatedGroup(uint32_t groupId, int dataType, long id) const;
    IdMap& GetIdMap(int dataType);
    const std::map<uint32_t, std::unique_ptr<CDataGroup>>& GetRelatedGroups() const { return m_relatedGroups; }
    uint32_t GetGroupId() const { return m_nGroupId; }
    bool IsAllKeyFacts() const { return m_bAllKF; }
    // Whether the group takes every item of the data type (0, 12, 19, 20, 30, 21); false for
    // any other type.
    bool IsAllOf(int dataType) const
    {
        switch (dataType) {
        case 0: return m_bAllTx;
        case 12: return m_bAllDoc;
        case 19: return m_bAllPle;
        case 20: return m_bAllRes;
        case 30: return m_bAllOutline;
        case 21: return m_bAllKF;
        }
        return false;
    }

private:
    void TestRelatedGroup(IKestrinDB* database, uint32_t groupId);
    static bool AnyValueIn(const IdMap& map, const std::string& upperName);

    uint32_t m_nGroupId = 0;
    bool m_bAllTx = true;
    bool m_bAllPle = true;
    bool m_bAllDoc = true;
    bool m_bAllRes = true;
    bool m_bAllOutline = true;
    bool m_bAllChar = true;
    bool m_bAllGroups = false;
    bool m_bFirstOption = false, m_bSecondOption = false, m_bThirdOption = false, m_bFourthOption = false;
    bool m_bAllKF = false;
    IdMap m_transcripts, m_pleadings, m_documents, m_research, m_outlines, m_characters, m_other;
    std::map<uint32_t, std::unique_ptr<CDataGroup>> m_relatedGroups;
    CBaseDataGroup* m_pDataGroup = nullptr;
};
