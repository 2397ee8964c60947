#pragma once
// The base converter of old Kestrin projects as the imports see it: before converting objects
// the conversion imports every user of the old project (ImportUser), and the converted objects
// carry the user number GetMappedUserId answers for their old user number. The base maps every
// user to 1 and imports nothing; a repository's converter derives from it.
//
// The new case database that the users are added to is the conversion's: it comes in as
// IKestrinCaseUsers, which the conversion code implements.
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CCreationIntent;
namespace uicore {
class IProgress;
}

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

// One conversion of an old Kestrin project as the case import runs it. The case-conversion code
// installs its maker; while none is installed no conversion can be made and the import says so.
class IKestrinProjectConversion {
public:
    virtual ~IKestrinProjectConversion() = default;
    // The user table of the new case database this conversion writes; it lives as long as the
    // conversion.
    virtual IKestrinCaseUsers* GetCaseUsers() = 0;
    // Converts the project at source into a new case database on the server and a project file
    // at target, calling converter.ImportUser for every old user before converting objects, and
    // giving the objects converter.GetMappedUserId's numbers. Negative on failure:
    // HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED) for a project made with Kestrin 4.x or earlier.
    virtual HRESULT Convert(CKestrinProjectConverter& converter, const std::string& source, const std::string& target,
                            const std::string& server, bool repository, uicore::IProgress* progress) = 0;
    // The catalog (database name) of the case the conversion made.
    virtual std::string GetCatalog() = 0;
    // The new case's intent for the next conversion, as IQVProjectConverter::SetCreationIntent
    // has it: the caller's, who registers the case and finishes or takes back the journal; the
    // conversion only notes there what it makes. False: this conversion keeps no such intent.
    virtual bool SetCreationIntent(CCreationIntent* intent)
    {
        (void)intent;
        return false;
    }
    // The conversion's own text of its last failure.
    virtual std::string GetErrorText() = 0;
    // The explanation for projects made with Kestrin 4.x or earlier.
    virtual std::string GetNotSupportedText() = 0;

    // How the call into the converter library is made: a caller on a worker thread of its own
    // hands it to its user-interface thread (the library's dialog lives there) in a way that its
    // closing can release; false when the call was not made. Unset, the call is made directly.
    using LibraryCall = std::function<bool(const std::function<bool()>& call)>;
    virtual void SetLibraryCall(LibraryCall call) { (void)call; }
};

using KestrinProjectConversionMaker = std::function<std::unique_ptr<IKestrinProjectConversion>()>;

// Installs the maker (an empty one removes it).
void SetKestrinProjectConversionMaker(KestrinProjectConversionMaker maker);
bool HasKestrinProjectConversionMaker();
// A conversion of the installed maker; null while none is installed.
std::unique_ptr<IKestrinProjectConversion> NewKestrinProjectConversion();
