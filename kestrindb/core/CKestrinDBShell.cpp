/*
 * Passes requests on to a case database and looks for it afresh at each call. GetDB, IsOpen and
 * GetManager test the direct pointer first and otherwise go through the other managers, so a
 * change made by a setter or in the registry counts from the next call on.
 */
#include "kestrindb/core/CKestrinDBShell.h"

CKestrinDBShell::CKestrinDBShell(const std::shared_ptr<ObjReg::CObjectRegistry>& registry)
{
    SetObjectRegistry(registry);
}

CKestrinDBShell::CKestrinDBShell(std::shared_ptr<IKestrinDBManager> manager) : m_pManager(std::move(manager)) {}

CKestrinDBShell::CKestrinDBShell(CKestrinDB* database) : m_pDB(database) {}

IKestrinDBManager* CKestrinDBShell::NextManager() const
{
    if (m_pManager && m_pManager.get() != this)
        return m_pManager.get();
    const std::shared_ptr<ObjReg::CObjectRegistry> registry = GetObjectRegistry();
    if (!registry)
        return nullptr;
    for (ObjReg::CRegisteredObjectBase* object : registry->FindAllByType(typeid(IKestrinDBManager))) {
        // An object that does not offer the interface gives null here and is passed over.
        auto* manager = dynamic_cast<IKestrinDBManager*>(object);
        if (manager && manager != this)
            return manager;
    }
    return nullptr;
}

CKestrinDB* CKestrinDBShell::GetDB(EDBUsageType usage)
{
    if (m_pDB)
        return m_pDB;
    IKestrinDBManager* next = NextManager();
    return next ? next->GetDB(usage) : nullptr;
}

bool CKestrinDBShell::IsOpen()
{
    if (m_pDB)
        return ManagerOf(m_pDB)->IsOpen();
    IKestrinDBManager* next = NextManager();
    return next && next->IsOpen();
}

std::shared_ptr<IKestrinDBManager> CKestrinDBShell::GetManager()
{
    if (m_pDB)
        return std::make_shared<CKestrinDBShell>(m_pDB);
    if (m_pManager && m_pManager.get() != this)
        return m_pManager;
    IKestrinDBManager* found = NextManager();
    // The registry owns what it holds: hand out a shell over it rather than a second owner.
    if (!found)
        return nullptr;
    // The manager found serves only as proof that there is one now; the new shell keeps the
    // registry and searches it again when it is used.
    auto shell = std::make_shared<CKestrinDBShell>();
    shell->SetObjectRegistry(GetObjectRegistry());
    return shell;
}
