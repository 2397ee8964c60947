#pragma once
// One character of the case (a row of the Character table): names, organization and role, work
// and home contact details, comments and an active state. It formats its own display title
// (also stored as SortCache), checks its required fields, orders characters by a list column,
// merges another character into itself and writes a small JSON contact record.
#include "foundation/text/CNameWrangler.h"
#include "kestrindb/core/ContactInfo.h"
#include "platform/mfc/CString.h"

#include <cstdint>

class CCharacterBasicInfo : public QVFC::CNameWrangler {
public:
    enum ECharacterType : int32_t { eIndividual = 0, eOrganization = 1 };
    enum EActiveState : int32_t { eInactive = 0, eActive = 1, eReviewed = 2 };

    CCharacterBasicInfo() = default;
    CCharacterBasicInfo(const CCharacterBasicInfo&) = default;
    CCharacterBasicInfo& operator=(const CCharacterBasicInfo&) = default;
    ~CCharacterBasicInfo() override = default;
    // Name formatting and parsing leave no trace lines for a character.
    void Trace(const char*) override {}

    void CopyFrom(const CCharacterBasicInfo& other) { *this = other; }
    // All eleven fields equal; texts compared with regard to case.
    bool IsEqual(const CCharacterBasicInfo& other) const;

    uint32_t GetCharacterId() const { return m_nCharacterId; }
    void SetCharacterId(uint32_t id) { m_nCharacterId = id; }
    int32_t GetType() const { return m_nType; }
    void SetType(int32_t type) { m_nType = type; }
    CString GetFirstName() const { return m_strFirstName; }
    void SetFirstName(const CString& text) { m_strFirstName = text; }
    CString GetLastName() const { return m_strLastName; }
    void SetLastName(const CString& text) { m_strLastName = text; }
    CString GetOrganization() const { return m_strOrganization; }
    void SetOrganization(const CString& text) { m_strOrganization = text; }
    CString GetRole() const { return m_strRole; }
    void SetRole(const CString& text) { m_strRole = text; }
    CString GetComments() const { return m_strComments; }
    void SetComments(const CString& text) { m_strComments = text; }
    int32_t GetActiveState() const { return m_nActive; }
    void SetActiveState(int32_t state) { m_nActive = state; }
    int32_t GetFromIndex() const { return m_nFromIndex; }
    void SetFromIndex(int32_t index) { m_nFromIndex = index; }
    const CContactInfo& GetWorkContact() const { return m_workContact; }
    CContactInfo& WorkContact() { return m_workContact; }
    const CContactInfo& GetHomeContact() const { return m_homeContact; }
    CContactInfo& HomeContact() { return m_homeContact; }
    // The work texts the process messages read.
    CString GetWorkPhone() const { return m_workContact.m_strPhone; }
    CString GetWorkCell() const { return m_workContact.m_strCell; }
    CString GetWorkEmail() const { return m_workContact.m_strEmail; }
    CString GetWorkStreetAddress() const { return m_workContact.m_strStreetAddress; }
    CString GetWorkCity() const { return m_workContact.m_strCity; }
    CString GetWorkStateProvince() const { return m_workContact.m_strStateProvince; }
    CString GetWorkPostalCode() const { return m_workContact.m_strPostalCode; }

    bool IsActive() const { return m_nActive == eActive; }
    // "Organization" for type 1, "Individual" for every other type.
    CString GetTypeName() const;
    // The organization for an organization; else "last, first" (either alone when the other is
    // empty).
    CString GetTitle() const;
    // "last, first" or "first ... last"; a single word is the last name.
    void SetNameFromString(const CString& fullName);
    // The required fields: a first or last name for an individual, the organization for an
    // organization (trailing white space is stripped from the checked texts in place). The
    // message is set only on failure.
    bool Validate(CString& message);
    // List columns 0..8 (type, title, organization, role, work phone, work e-mail, the same two
    // again, comments); another column gives an empty text and compares as the title.
    CString GetColumnText(int column) const;
    // Case-blind on the column, then the titles, then the ids; negated for a descending sort.
    int Compare(const CCharacterBasicInfo& other, int column, bool ascending) const;
    // Folds the source's texts into this record: with overwrite, a non-empty differing source
    // text replaces the own; without, it fills only an empty own text, and the source's active
    // state is taken and the from index reset. Only name, organization, role and active state
    // changes raise the changed flag; it is never cleared.
    void MergeFrom(const CCharacterBasicInfo* source, bool overwrite, bool* changed);
    // The JSON contact record of the character for the profile.
    CString GetContactJson(const CString& profile) const;

private:
    uint32_t m_nCharacterId = static_cast<uint32_t>(-1);
    int32_t m_nType = eIndividual;
    CString m_strFirstName;
    CString m_strLastName;
    CString m_strOrganization;
    CString m_strRole;
    CContactInfo m_workContact;
    CString m_strComments;
    int32_t m_nActive = eActive;
    CContactInfo m_homeContact;
    int32_t m_nFromIndex = 0;
};
