#pragma once
// The converter of older-generation case projects as the imports call it: one conversion turns
// an old project into a new case database on a server and a new project file. The conversion
// code installs its maker; while none is installed no converter can be made and the imports
// that need one say so.
#include "foundation/text/LIdent.h"
#include "legacyimport/repository/CMiniUser.h"
#include "platform/mfc/COleDateTime.h"
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CCreationIntent;
namespace ProcInfoMgmt {
class IProcessInformationMgr;
}
namespace uicore {
class IProgress;
}

// An invalid or unexpected project version.
constexpr HRESULT CS_E_INVALID_VERSION = static_cast<HRESULT>(0x80040167u);
// The source project is missing.
constexpr HRESULT NTE_NOT_FOUND = static_cast<HRESULT>(0x80090011u);

// The DTD resource the version 9 and 10 and the version 8 imports make their converters with.
constexpr int kProjectConverterDtd = 251;
constexpr const char* kProjectConverterDtdType = "KSTR_DTD";

class IQVProjectConverter {
public:
    virtual ~IQVProjectConverter() = default;

    // Converts the project at source into a new case database on the server and a project file
    // at target (written to projectFile), creating the case's users from the list; annotation
    // authors are translated through userMap, owner standing for those it does not hold. The
    // item map, when given, receives old item number -> new item number. Negative on failure
    // (CS_E_INVALID_VERSION, NTE_NOT_FOUND among the codes).
    virtual HRESULT ConvertSecure(const std::string& server, const std::string& source, const std::string& target,
                                  bool createNew, bool targetIsFolder, const std::string& login,
                                  const std::string& password, std::string& projectFile, uicore::IProgress* progress,
                                  const std::map<QVFC::LIdent, uint32_t>& userMap,
                                  const std::vector<CMiniUser>& users, uint32_t owner, bool repository,
                                  std::map<uint32_t, uint32_t>* itemMap, uicore::IProgress* secondProgress) = 0;
    // The catalog (database name) of the case the last conversion made.
    virtual std::string GetCatalog() = 0;
    // The new case's intent (CorvantisDB/creation/CCreationIntent.h) for the next conversion into
    // a case file (createNew, not a folder): held by a caller that has taken back what a leftover
    // of it named and goes on to register the case. The conversion notes there what it makes
    // before it makes it and leaves the journal to the caller, who finishes it once the case is
    // registered or takes back what it names. False: this converter keeps no such intent (the
    // caller then holds none for it), and it holds one of its own at its case file.
    virtual bool SetCreationIntent(CCreationIntent* intent)
    {
        (void)intent;
        return false;
    }
    // The creation date of the case the last conversion made, as its old project holds it; a
    // converter that knows none answers an invalid date.
    virtual COleDateTime GetCreationDate()
    {
        COleDateTime none;
        none.SetStatus(COleDateTime::invalid);
        return none;
    }
};

// Makes a converter with the DTD resource, its type and the result list it reports to (may be
// null).
using QVProjectConverterMaker = std::function<std::unique_ptr<IQVProjectConverter>(
    int dtdResource, const char* resourceType, ProcInfoMgmt::IProcessInformationMgr* results)>;

// Installs the maker (an empty one removes it).
void SetQVProjectConverterMaker(QVProjectConverterMaker maker);
// Whether a maker is installed.
bool HasQVProjectConverterMaker();
// A converter of the installed maker; null while none is installed.
std::unique_ptr<IQVProjectConverter> NewQVProjectConverter(int dtdResource, const char* resourceType,
                                                           ProcInfoMgmt::IProcessInformationMgr* results);
