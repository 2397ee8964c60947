#pragma once
// A small holder through which an object reaches a case database: the database it points at,
// else the manager it forwards to, else the first case database manager of its object
// registry. It never owns the database.
#include "kestrindb/core/IKestrinDBManager.h"

#include <memory>

class CKestrinDBShell : public IKestrinDBManager {
public:
    CKestrinDBShell() = default;
    // Finds its manager in the registry (the shell is not registered there itself).
    explicit CKestrinDBShell(const std::shared_ptr<ObjReg::CObjectRegistry>& registry);
    explicit CKestrinDBShell(std::shared_ptr<IKestrinDBManager> manager);
    explicit CKestrinDBShell(CKestrinDB* database);

    CKestrinDB* GetDB(EDBUsageType usage) override;
    bool IsOpen() override;

    void SetManager(std::shared_ptr<IKestrinDBManager> manager) { m_pManager = std::move(manager); }
    void SetDB(CKestrinDB* database) { m_pDB = database; }
    // A manager that reaches the same database: a new shell over the database pointer, else the
    // forwarded manager, else the registry's; empty when there is none.
    std::shared_ptr<IKestrinDBManager> GetManager();

private:
    // The forwarded manager unless it is this shell, else the registry's first manager other
    // than this shell: a shell found again through itself would ask itself for ever.
    IKestrinDBManager* NextManager() const;
    std::shared_ptr<IKestrinDBManager> m_pManager;
    CKestrinDB* m_pDB = nullptr;
};
