#pragma once
// The list through which a long operation collects its per-item results, and the list of
// per-case operations, which stamps every entry with the case being worked on (category 1 its
// path, category 2 its name). Every operation of the list is locked, so a worker may add while
// the user-interface thread reads.
#include "qvadmin/base/ProcessInformation.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ProcInfoMgmt {

class IProcessInformationMgr {
public:
    IProcessInformationMgr() = default;
    IProcessInformationMgr(const IProcessInformationMgr&) = delete;
    IProcessInformationMgr& operator=(const IProcessInformationMgr&) = delete;
    virtual ~IProcessInformationMgr() = default;

    // The smallest type of all entries; 5 when there are none.
    virtual uint32_t GetMostImportantType();
    virtual bool HasWarningsOrErrors() { return GetMostImportantType() < eInformation; }

    // Stores a copy of the entry (the caller keeps its own) and answers the copy; null for a
    // null entry.
    IProcessInformation* Add(const IProcessInformation* entry);
    // The sequence ids go on counting afterwards.
    void RemoveEntries();
    unsigned Size();
    bool HasEntries() { return Size() != 0; }
    // Null when the index is not below Size.
    IProcessInformation* FindEntry(unsigned index);
    // -1 when that object is not stored.
    int FindIndex(const IProcessInformation* entry);

    std::string GetProcessTitle();
    void SetProcessTitle(const std::string& title);
    int GetHelpId();
    void SetHelpId(int id);

protected:
    // Stores the clone with the next sequence id at the end of the list.
    virtual IProcessInformation* OnAdd(const IProcessInformation& entry);
    virtual int OnGetHelpId() { return m_nHelpId; }

    std::recursive_mutex m_lock;

private:
    std::vector<std::unique_ptr<IProcessInformation>> m_entries;
    std::string m_strTitle;
    uint32_t m_nNextId = 0;
    int m_nHelpId = 1;
};

class CCaseProcInfoMgr : public IProcessInformationMgr {
public:
    // The case stamped on the entries added afterwards (not locked: the operation's thread).
    void SetCurrentCase(const std::string& path, const std::string& name)
    {
        m_strCasePath = path;
        m_strCaseName = name;
    }

protected:
    // An entry that carries a category 1 or 2 of its own keeps it.
    IProcessInformation* OnAdd(const IProcessInformation& entry) override;

private:
    std::string m_strCasePath;
    std::string m_strCaseName;
};

} // namespace ProcInfoMgmt
