/*
 * Keeps an operation's entries in the order they came, each as a copy owned by the list. Add takes
 * the lock and passes on to the virtual OnAdd, so an override runs with the lock held; the case
 * list's override lets the base store the copy and then adds the case to it. Pointers handed out
 * point at the stored objects, which end with RemoveEntries or with the list.
 */
#include "qvadmin/base/ProcessInformationMgr.h"

#include "platform/devkitcx/CCXLogger.h"

namespace ProcInfoMgmt {

// A smaller type is more important: types 3 and 1 answer 1. The search starts at eUnknown, which
// is therefore the answer for an empty list.
uint32_t IProcessInformationMgr::GetMostImportantType()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    uint32_t most = eUnknown;
    for (const auto& entry : m_entries)
        most = std::min(most, entry->GetType());
    return most;
}

IProcessInformation* IProcessInformationMgr::Add(const IProcessInformation* entry)
{
    if (!entry) {
        CXLogPPError("IProcessInformationMgr::Add - invalid entry");
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return OnAdd(*entry);
}

// The id goes on the copy, so the caller's entry stays unchanged. The vector holds pointers, so
// the one returned stays valid when later entries make the vector grow.
IProcessInformation* IProcessInformationMgr::OnAdd(const IProcessInformation& entry)
{
    std::unique_ptr<IProcessInformation> copy(entry.Clone());
    copy->SetId(m_nNextId++);
    m_entries.push_back(std::move(copy));
    return m_entries.back().get();
}

void IProcessInformationMgr::RemoveEntries()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_entries.clear();
}

unsigned IProcessInformationMgr::Size()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return static_cast<unsigned>(m_entries.size());
}

IProcessInformation* IProcessInformationMgr::FindEntry(unsigned index)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return index < m_entries.size() ? m_entries[index].get() : nullptr;
}

// Compares addresses, not contents: the object given to Add is not found, the copy it answered is.
int IProcessInformationMgr::FindIndex(const IProcessInformation* entry)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (size_t i = 0; entry && i < m_entries.size(); ++i)
        if (m_entries[i].get() == entry)
            return static_cast<int>(i);
    return -1;
}

std::string IProcessInformationMgr::GetProcessTitle()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_strTitle;
}

void IProcessInformationMgr::SetProcessTitle(const std::string& title)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_strTitle = title;
}

int IProcessInformationMgr::GetHelpId()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return OnGetHelpId();
}

void IProcessInformationMgr::SetHelpId(int id)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_nHelpId = id;
}

IProcessInformation* CCaseProcInfoMgr::OnAdd(const IProcessInformation& entry)
{
    IProcessInformation* stored = IProcessInformationMgr::OnAdd(entry);
    // An entry of another class is stored without the case.
    if (auto* categorized = dynamic_cast<CCategorizedProcessInformation*>(stored)) {
        const CProcInfoCategoryDetail path(m_strCasePath), name(m_strCaseName);
        categorized->AddCategoryDetail(1, &path);
        categorized->AddCategoryDetail(2, &name);
    }
    return stored;
}

} // namespace ProcInfoMgmt
