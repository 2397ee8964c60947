#pragma once
// The base converter of old Kestrin projects as the imports see it: before converting objects
// the conversion imports every user of the old project (ImportUser), and the converted objects
// carry the user number GetMappedUserId answers for their old user number. The base maps every
// user to 1 and imports nothing; a repository's converter derives from it.
//
// The new case database that the users are added to is the conversion's: it comes in as
// IKestrinCaseUsers, which the conversion code implements.
#include <cstdint>
#include <string>

// The user table of the new case database a conversion writes.
class IKestrinCaseUsers {
public:
    virtual ~IKestrinCaseUsers() = default;
    // Adds a user row with that number and name; false when it could not be written.
    virtual bool AddUser(uint32_t number, const std::string& name) = 0;
    // Closes the conversion's source and target databases.
    virtual void CloseDatabases() = 0;
};

class CKestrinProjectConverter {
public:
    // The case users are not owned; null when the conversion has no case database yet.
    explicit CKestrinProjectConverter(IKestrinCaseUsers* caseUsers) : m_pCaseUsers(caseUsers) {}
    virtual ~CKestrinProjectConverter() = default;
    CKestrinProjectConverter(const CKestrinProjectConverter&) = delete;
    CKestrinProjectConverter& operator=(const CKestrinProjectConverter&) = delete;

    virtual void CloseDatabases()
    {
        if (m_pCaseUsers)
            m_pCaseUsers->CloseDatabases();
    }
    // The user number the converted objects of an old user carry.
    virtual uint32_t GetMappedUserId(uint32_t oldNumber)
    {
        (void)oldNumber;
        return 1;
    }
    // Called for every user of the old project before the objects are converted.
    virtual bool ImportUser(uint32_t oldNumber, const char* oldName)
    {
        (void)oldNumber;
        (void)oldName;
        return true;
    }

protected:
    // Adds a user row to the new case database; false (logged) without one or when it fails.
    bool AddUser(uint32_t number, const std::string& name);

private:
    IKestrinCaseUsers* m_pCaseUsers;
};
