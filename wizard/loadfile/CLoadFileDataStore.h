#pragma once
// The host's source of load-file formats and of the delimiter lists offered to the user. This
// class gives the known formats and the default lists; a host derives from it to offer more and
// to remember the custom markers an import used (the AddCustom... calls and SaveLSPData, which
// here keep nothing).
#include "wizard/loadfile/CLSPDataStore.h"

#include <string>
#include <vector>

class CLoadFileDataStore {
public:
    static constexpr size_t k_arrLSPDataStoreSize = 8;
    // The known formats, in the order they are offered.
    static const CLSPDataStore k_arrLSPDataStore[k_arrLSPDataStoreSize];

    CLoadFileDataStore() = default;
    CLoadFileDataStore(const CLoadFileDataStore&) {}
    CLoadFileDataStore& operator=(const CLoadFileDataStore&) { return *this; }
    virtual ~CLoadFileDataStore() = default;

    // Marker lists: marker texts each followed by one blank.
    virtual std::string GetDefaultFieldDelims();
    virtual std::string GetCustomFieldDelims();
    virtual std::string GetDefaultTextQuals();
    virtual std::string GetCustomTextQuals();
    virtual std::string GetDefaultRowDelims();
    virtual std::string GetCustomRowDelims();
    // The mapping targets offered, separated by ",".
    virtual std::string GetFieldMappings();
    // Replaces the vector's content by the known formats.
    virtual void GetLSPData(std::vector<CLSPDataStore>& formats);
    // Told the display texts an import used; each answers the custom list after it.
    virtual std::string AddCustomFieldDelim(const std::string& display);
    virtual std::string AddCustomTextQual(const std::string& display);
    virtual std::string AddCustomRowDelim(const std::string& display);
    virtual void SaveLSPData(const std::vector<CLSPDataStore>& formats);
};
