#pragma once
// The services the case event records turn rows back into events with, found by interface type
// in the object registry. The annotation, key-fact and character managers, the active case and
// the user info belong to the programs that host a case; the group loader and the
// custom-property reader to the group and custom-property code.
#include "platform/mfc/CString.h"
#include "platform/devkitcx/ObjectRegistry.h"

#include <cstdint>
#include <memory>
#include <string>

namespace QVFC {
class LIdent;
}

// The payloads are only named here, so that the case services stand below the records they carry.
class CAnnotationData;
class CCaseInfoData;
class CCharacterBasicInfo;
class CCustPropDefinition;
class CKeyFactInfo;
class CKestrinDB;
class CGroupEvent;

namespace kst {

class IAnnotationManager : public ObjReg::CRegisteredObjectBase {
public:
    IAnnotationManager() { AddType(typeid(IAnnotationManager)); }
    // The annotation's user, attachment and issue ids; false when it cannot be loaded.
    virtual bool LoadAnnotation(uint32_t annotationId, CAnnotationData& out) = 0;
    // The colour an annotation is shown in from its stored colour and first flag.
    virtual uint32_t GetAnnotationColor(uint32_t color, bool flag, int32_t which) = 0;
};

class IKeyFactManager : public ObjReg::CRegisteredObjectBase {
public:
    IKeyFactManager() { AddType(typeid(IKeyFactManager)); }
    // Fills the info whose id is set; false when it cannot.
    virtual bool LoadKeyFact(CKeyFactInfo& info) = 0;
};

} // namespace kst

class ICharacterCtlr : public ObjReg::CRegisteredObjectBase {
public:
    ICharacterCtlr() { AddType(typeid(ICharacterCtlr)); }
    // Fills the character whose id is set; false when it cannot.
    virtual bool LoadCharacter(CCharacterBasicInfo& character) = 0;
    // Registers a typed name (its two parts) as a character of the case, as the import
    // wizards' property pages do; false when this controller keeps none.
    virtual bool AddName(const std::string& first, const std::string& second, bool flag1, bool flag2)
    {
        (void)first, (void)second, (void)flag1, (void)flag2;
        return false;
    }
};

class IActiveCase : public ObjReg::CRegisteredObjectBase {
public:
    IActiveCase() { AddType(typeid(IActiveCase)); }
    virtual bool GetCaseInfo(CCaseInfoData& out, bool flag) = 0;
};

// The active user of a case (CKestrinUserBase): its ids, names, level and flags, and the
// permission questions other code asks.
class IKestrinUserInfo : public ObjReg::CRegisteredObjectBase {
public:
    IKestrinUserInfo() { AddType(typeid(IKestrinUserInfo)); }
    virtual int GetUserId() const = 0;
    virtual int GetRepUserId() const = 0;
    virtual std::shared_ptr<QVFC::LIdent> GetUserIdent() = 0;
    virtual bool GetUserFlag() const = 0;
    virtual std::string GetDisplayName() const = 0;
    virtual std::string GetUserName() const = 0;
    // 0 (none) to 5 (full).
    virtual int GetPermissionLevel() const = 0;
    virtual bool GetFlagC() const = 0;
    virtual bool GetFlagA() const = 0;
    virtual bool GetFlagB() const = 0;
    virtual bool PreferenceBit1() const = 0;
    virtual bool PreferenceBit2() const = 0;
    virtual bool PreferenceBit4() const = 0;
    virtual bool PreferenceBit8Clear() const = 0;
    virtual bool PreferenceBit256() const = 0;
    virtual bool PreferenceBit512() const = 0;
    virtual bool CheckOwnerAccess1(int ownerId) = 0;
    virtual bool CheckOwnerAccess2(int ownerId) = 0;
    virtual bool CheckOwnerAccess3(int ownerId) = 0;
    virtual bool HasAnyLevel() const = 0;
    virtual bool HasLevelAbove1() const = 0;
    virtual bool HasLevelAbove2() const = 0;
    virtual bool HasLevelAbove3() const = 0;
    virtual bool HasLevelAbove4() const = 0;
    // Whether status flag 1 of the case row is known to be clear: false when the row cannot be
    // read or there is no case.
    virtual bool CaseFlagClear() = 0;

    // With false: whether the user's permission level is above 0.
    bool HasPermission(bool /*flag*/) const { return HasAnyLevel(); }
};

// Loads a data group of the case and fills a group event from it.
class IDataGroupEventFiller : public ObjReg::CRegisteredObjectBase {
public:
    IDataGroupEventFiller() { AddType(typeid(IDataGroupEventFiller)); }
    // False when the group cannot be loaded (the event then keeps its id and name).
    virtual bool FillGroupEvent(CKestrinDB& database, uint32_t groupId, const CString& name, CGroupEvent& event) = 0;
};

// Reads a custom property definition with its relations and entries by id.
class ICustPropDefReader : public ObjReg::CRegisteredObjectBase {
public:
    ICustPropDefReader() { AddType(typeid(ICustPropDefReader)); }
    // False when it cannot be read (the definition then keeps only its id).
    virtual bool ReadDefinition(CKestrinDB& database, CCustPropDefinition& definition) = 0;
};
