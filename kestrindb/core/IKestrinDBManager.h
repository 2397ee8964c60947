#pragma once
// The face through which objects that outlive one call reach a case database: a case database
// answers with itself, a shell (CKestrinDBShell) with the database it points at, forwards to or
// finds in the object registry.
#include "platform/devkitcx/ObjectRegistry.h"

class CKestrinDB;
class IKestrinDB;

class IKestrinDBManager : public ObjReg::CRegisteredObjectBase, public ObjReg::CObjectRegistryHint {
public:
    // What the database is wanted for: the caller's own work, or the renewals of a timer thread.
    enum EDBUsageType : int { eDefaultUsage = 0, eTimerUsage = 2 };

    IKestrinDBManager() { AddType(typeid(IKestrinDBManager)); }
    virtual CKestrinDB* GetDB(EDBUsageType usage) = 0;
    virtual bool IsOpen() = 0;
};

// The manager face of a case database; null for null.
IKestrinDBManager* ManagerOf(CKestrinDB* database);
// The face the query sets take, and back (null for null or another implementation).
IKestrinDB* ContentFaceOf(CKestrinDB* database);
CKestrinDB* KestrinDBOf(IKestrinDB* database);
