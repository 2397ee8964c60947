#include "kestrindb/content/CharacterBasicInfo.h"

#include "fileutil/text/CLongTextSplitter.h"

namespace {

int CompareText(const CString& a, const CString& b)
{
    return a.CompareNoCase(b);
}

// The merge rule of one text; answers whether the own text changed.
bool MergeText(CString& own, const CString& source, bool overwrite)
{
    if (source.IsEmpty())
        return false;
    if (overwrite ? own.str() == source.str() : !own.IsEmpty())
        return false;
    own = source;
    return true;
}

void MergeContact(CContactInfo& own, const CContactInfo& source, bool overwrite)
{
    MergeText(own.m_strPhone, source.m_strPhone, overwrite);
    MergeText(own.m_strFax, source.m_strFax, overwrite);
    MergeText(own.m_strCell, source.m_strCell, overwrite);
    MergeText(own.m_strEmail, source.m_strEmail, overwrite);
    MergeText(own.m_strStreetAddress, source.m_strStreetAddress, overwrite);
    MergeText(own.m_strCity, source.m_strCity, overwrite);
    MergeText(own.m_strStateProvince, source.m_strStateProvince, overwrite);
    MergeText(own.m_strPostalCode, source.m_strPostalCode, overwrite);
    MergeText(own.m_strCountryRegion, source.m_strCountryRegion, overwrite);
}

} // namespace

bool CCharacterBasicInfo::IsEqual(const CCharacterBasicInfo& other) const
{
    return m_nCharacterId == other.m_nCharacterId && m_nType == other.m_nType &&
           m_strFirstName.str() == other.m_strFirstName.str() && m_strLastName.str() == other.m_strLastName.str() &&
           m_strOrganization.str() == other.m_strOrganization.str() && m_strRole.str() == other.m_strRole.str() &&
           m_workContact == other.m_workContact && m_strComments.str() == other.m_strComments.str() &&
           m_nActive == other.m_nActive && m_homeContact == other.m_homeContact &&
           m_nFromIndex == other.m_nFromIndex;
}

CString CCharacterBasicInfo::GetTypeName() const
{
    return m_nType == eOrganization ? "Organization" : "Individual";
}

CString CCharacterBasicInfo::GetTitle() const
{
    if (m_nType == eOrganization)
        return m_strOrganization;
    QVFC::LString name;
    // GetNameString is no const operation of the wrangler; it leaves the record as it was.
    const_cast<CCharacterBasicInfo*>(this)->GetNameString(m_strFirstName.str(), m_strLastName.str(), name, 0);
    return CString(name);
}

void CCharacterBasicInfo::SetNameFromString(const CString& fullName)
{
    QVFC::LString first, last;
    ParseNameString(fullName.str(), first, last);
    m_strFirstName = CString(first);
    m_strLastName = CString(last);
}

bool CCharacterBasicInfo::Validate(CString& message)
{
    if (m_nType == eIndividual) {
        m_strLastName.TrimRight();
        if (m_strLastName.IsEmpty()) {
            m_strFirstName.TrimRight();
            if (m_strFirstName.IsEmpty()) {
                message = "Please enter a first or last name for the character.";
                return false;
            }
        }
    } else if (m_nType == eOrganization) {
        m_strOrganization.TrimRight();
        if (m_strOrganization.IsEmpty()) {
            message = "The organization field is required for 'organization' characters.";
            return false;
        }
    }
    return true;
}

CString CCharacterBasicInfo::GetColumnText(int column) const
{
    switch (column) {
    case 0: return GetTypeName();
    case 1: return GetTitle();
    case 2: return m_strOrganization;
    case 3: return m_strRole;
    case 4:
    case 6: return m_workContact.m_strPhone;
    case 5:
    case 7: return m_workContact.m_strEmail;
    case 8: return m_strComments;
    default: return CString();
    }
}

int CCharacterBasicInfo::Compare(const CCharacterBasicInfo& other, int column, bool ascending) const
{
    int order = 0;
    if (column == 0)
        order = (m_nType == eOrganization) - (other.m_nType == eOrganization);
    if (order == 0 && column >= 2 && column <= 8)
        order = CompareText(GetColumnText(column), other.GetColumnText(column));
    if (order == 0)
        order = CompareText(GetTitle(), other.GetTitle());
    if (order == 0)
        order = m_nCharacterId < other.m_nCharacterId ? -1 : m_nCharacterId > other.m_nCharacterId ? 1 : 0;
    order = order < 0 ? -1 : order > 0 ? 1 : 0;
    return ascending ? order : -order;
}

void CCharacterBasicInfo::MergeFrom(const CCharacterBasicInfo* source, bool overwrite, bool* changed)
{
    if (!source)
        return;
    bool own = false;
    bool& flag = changed ? *changed : own;
    flag |= MergeText(m_strFirstName, source->m_strFirstName, overwrite);
    flag |= MergeText(m_strLastName, source->m_strLastName, overwrite);
    flag |= MergeText(m_strOrganization, source->m_strOrganization, overwrite);
    flag |= MergeText(m_strRole, source->m_strRole, overwrite);
    MergeContact(m_workContact, source->m_workContact, overwrite);
    MergeText(m_strComments, source->m_strComments, overwrite);
    MergeContact(m_homeContact, source->m_homeContact, overwrite);
    if (!overwrite) {
        if (m_nActive != source->m_nActive) {
            m_nActive = source->m_nActive;
            flag = true;
        }
        m_nFromIndex = 0;
    }
}

CString CCharacterBasicInfo::GetContactJson(const CString& profile) const
{
    const std::pair<const char*, const CString*> members[] = {
        {"Profile", &profile},
        {"FirstName", &m_strFirstName},
        {"LastName", &m_strLastName},
        {"Organization", &m_strOrganization},
        {"Street", &m_workContact.m_strStreetAddress},
        {"City", &m_workContact.m_strCity},
        {"State", &m_workContact.m_strStateProvince},
        {"HomeStreet", &m_homeContact.m_strStreetAddress},
        {"HomeCity", &m_homeContact.m_strCity},
        {"HomeState", &m_homeContact.m_strStateProvince},
    };
    CString json("{\"Header\":{\"ProductIdentifier\":\"Tavrel\",\n\"Vs\":\"2\"}");
    for (const auto& [key, value] : members) {
        json += ",\"";
        json += key;
        json += "\":";
        json += QuoteJsonString(value->GetString());
    }
    json += "}";
    return json;
}
