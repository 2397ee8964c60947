#pragma once
// Stand-ins for the services a case event record turns rows back into events with: each
// answers from what the test put into it and counts its calls.
#include "kestrindb/events/CaseChangeEvents.h"
#include "kestrindb/content/CKestrinUserBase.h"
#include "kestrindb/core/CaseEventServices.h"
#include "kestrindb/events/CaseEventPayloads.h"

#include <map>

namespace kestrintest {

class CFakeAnnotationManager : public kst::IAnnotationManager {
public:
    bool LoadAnnotation(uint32_t id, CAnnotationData& out) override
    {
        ++loads;
        auto it = annotations.find(id);
        if (it == annotations.end())
            return false;
        // Assign leaves the issue lists, which the manager fills from the issue marks.
        out.Assign(it->second);
        out.m_issueIds = it->second.m_issueIds;
        return true;
    }
    // The shown colour of a stored colour: marks the flag in the top byte.
    uint32_t GetAnnotationColor(uint32_t color, bool flag, int32_t) override { return color | (flag ? 0x01000000u : 0u) | 0x80000000u; }
    std::map<uint32_t, CAnnotationData> annotations;
    int loads = 0;
};

class CFakeKeyFactManager : public kst::IKeyFactManager {
public:
    bool LoadKeyFact(CKeyFactInfo& info) override
    {
        auto it = keyFacts.find(static_cast<uint32_t>(info.GetKeyFactId()));
        if (it == keyFacts.end())
            return false;
        info = it->second;
        return true;
    }
    std::map<uint32_t, CKeyFactInfo> keyFacts;
};

class CFakeCharacterCtlr : public ICharacterCtlr {
public:
    bool LoadCharacter(CCharacterBasicInfo& character) override
    {
        auto it = characters.find(character.GetCharacterId());
        if (it == characters.end())
            return false;
        character = it->second;
        return true;
    }
    std::map<uint32_t, CCharacterBasicInfo> characters;
};

class CFakeActiveCase : public IActiveCase {
public:
    bool GetCaseInfo(CCaseInfoData& out, bool) override
    {
        if (!readable)
            return false;
        out = info;
        return true;
    }
    bool readable = true;
    CCaseInfoData info;
};

// A case user whose answers the test sets.
class CFakeUserInfo : public CKestrinUserBase {
public:
    bool HasAnyLevel() const override { return permitted; }
    int GetPermissionLevel() const override { return level; }
    bool CaseFlagClear() override { return caseFlagClear; }
    bool permitted = true;
    int level = 5;
    bool caseFlagClear = true;
};

class CFakeGroupFiller : public IDataGroupEventFiller {
public:
    bool FillGroupEvent(CKestrinDB&, uint32_t groupId, const CString& name, CGroupEvent& event) override
    {
        event.m_ids[0] = {static_cast<int32_t>(groupId) * 10};
        event.m_nParentId = name.GetLength();
        return true;
    }
};

class CFakeCustPropReader : public ICustPropDefReader {
public:
    bool ReadDefinition(CKestrinDB&, CCustPropDefinition& definition) override
    {
        definition.m_strName = "Custodian";
        definition.m_entries = {CString("A"), CString("B")};
        return true;
    }
};

} // namespace kestrintest
