/*
 * Builds the text of a result entry layer by layer and compares entries by id, message, category
 * or type. Each GetText adds its part to that of its base class, and the comparisons answer
 * negative, zero or positive for use in sorting. Category details are owned by their entry and
 * copied with Clone, so an entry shares none of them with its copies.
 */
#include "fileutil/progress/ProcessInformation.h"

#include "platform/devkitcx/CCXLogger.h"

namespace ProcInfoMgmt {

const char* GetStdTypeName(uint32_t type)
{
    static const char* const kNames[] = {"Fatal Error", "Error", "Warning", "Information", "Question"};
    // The bound matches the five names; eUnknown and larger values must not index the table.
    return type < 5 ? kNames[type] : "Unknown";
}

int IProcessInformation::CompareId(const IProcessInformation* other) const
{
    if (!other)
        return -1;
    // Compared rather than subtracted, because the ids are unsigned and 1 minus 2 would wrap to a
    // huge value.
    return m_nId > other->m_nId ? 1 : (m_nId < other->m_nId ? -1 : 0);
}

int CBasicProcessInformation::CompareTitle(const CBasicProcessInformation* other) const
{
    if (!other)
        return -1;
    return m_strMessage.compare(other->m_strMessage);
}

CCategorizedProcessInformation::CCategorizedProcessInformation(const CCategorizedProcessInformation& other)
    : CBasicProcessInformation(other)
{
    // The map holds unique_ptr and cannot be copied as it is; Clone also keeps the dynamic type of
    // a derived detail.
    for (const auto& [rank, detail] : other.m_categories)
        m_categories.emplace(rank, std::unique_ptr<CProcInfoCategoryDetail>(detail->Clone()));
}

std::string CCategorizedProcessInformation::GetText() const
{
    std::string text;
    // The map iterates in ascending key order, which gives the rank order whatever the order of
    // adding.
    for (const auto& [rank, detail] : m_categories)
        text += detail->GetText() + "\r\n";
    return text + GetMessage();
}

void CCategorizedProcessInformation::AddCategoryDetail(int32_t rank, const CProcInfoCategoryDetail* detail)
{
    if (!detail) {
        CXLogPPError("CCategorizedProcessInformation::AddCategory - invalid category detail");
        return;
    }
    // An occupied rank is no error: CCaseProcInfoMgr::OnAdd offers ranks 1 and 2 for every
    // categorized entry and relies on details already there being kept.
    if (m_categories.count(rank)) {
        CXLogPPDebug("CCategorizedProcessInformation::AddCategory - category detail already specified");
        return;
    }
    m_categories.emplace(rank, std::unique_ptr<CProcInfoCategoryDetail>(detail->Clone()));
}

void CCategorizedProcessInformation::UpdateCategoryDetail(int32_t rank, const CProcInfoCategoryDetail* detail)
{
    if (!detail) {
        CXLogPPError("CCategorizedProcessInformation::UpdateCategoryDetail - invalid category detail");
        return;
    }
    auto it = m_categories.find(rank);
    if (it == m_categories.end()) {
        CXLogPPDebug("CCategorizedProcessInformation::UpdateCategoryDetail - category detail not specified");
        return;
    }
    // Assigned in place, so a pointer obtained earlier from GetCategoryDetail stays valid and sees
    // the new text.
    it->second->Assign(*detail);
}

const CProcInfoCategoryDetail* CCategorizedProcessInformation::GetCategoryDetail(int32_t rank) const
{
    auto it = m_categories.find(rank);
    if (it == m_categories.end()) {
        CXLogPPDebugF("CCategorizedProcessInformation::GetCategoryDetail - detail does not exist for specified rank %d",
                      static_cast<int>(rank));
        return nullptr;
    }
    return it->second.get();
}

int CCategorizedProcessInformation::CompareCategory(const CCategorizedProcessInformation* other, int32_t rank) const
{
    auto mine = m_categories.find(rank);
    const CProcInfoCategoryDetail* own = mine == m_categories.end() ? nullptr : mine->second.get();
    const CProcInfoCategoryDetail* theirs = nullptr;
    if (other) {
        auto it = other->m_categories.find(rank);
        theirs = it == other->m_categories.end() ? nullptr : it->second.get();
    }
    // Two missing details tie, so the caller can fall back to another criterion. A null other
    // counts as an entry without the category.
    if (!own && !theirs)
        return 0;
    if (!own)
        return 1;
    if (!theirs)
        return -1;
    return own->GetText().compare(theirs->GetText());
}

std::string CStdTypedProcessInformation::GetText() const
{
    return std::string(GetStdTypeName(m_nType)) + "\r\n" + CCategorizedProcessInformation::GetText();
}

int CStdTypedProcessInformation::CompareType(const CStdTypedProcessInformation* other) const
{
    if (!other)
        return -1;
    // Negative when this entry is the more important one: eError against eWarning gives 1 - 2 =
    // -1.
    return static_cast<int>(m_nType) - static_cast<int>(other->m_nType);
}

std::string CDetailedProcessInformation::GetText() const
{
    return CStdTypedProcessInformation::GetText() + "\r\n" + m_strDetail;
}

} // namespace ProcInfoMgmt
