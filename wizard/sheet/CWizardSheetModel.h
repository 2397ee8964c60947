#pragma once
// What the wizard sheet knows without its window: the records it hands to the host and the
// Dossane part of a command-line import (the library GUID and each library document's marks),
// read from the import's XML configuration and handed to the records when the wizard finishes.
// The window wraps one of these.
#include "wizard/loadfile/CDataImportData.h"
#include "wizard/loadfile/CLoadFileMgr.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

using CCustPropType = int32_t;
class ICustPropDefCollection;

class CWizardSheetModel {
public:
    CWizardSheetModel() = default;
    virtual ~CWizardSheetModel() = default;

    // The records of the items the wizard produced, in order.
    std::vector<CDataImportData>& GetData() { return m_vecData; }
    const std::vector<CDataImportData>& GetData() const { return m_vecData; }

    // Reads the Dossane part of an import configuration. A file that cannot be read or has no
    // LoadFileConfig is logged and leaves the sheet as it was. Answers 1 when a library GUID
    // was read, else 0.
    int IsValidVdsxData(const char* path);
    // Gives every record the library GUID and the marks of its document (the last library
    // document whose GUID equals the record's document GUID).
    void SetDSXLibData();

    const std::string& GetDsxLibraryGUID() const { return m_strDsxLibraryGuid; }
    bool IsDsxDataFound() const { return m_bDsxDataFound; }
    const std::list<CDataImportData::ItemDocData>& GetDsxLibraryDocs() const { return m_listDsxDocs; }

    // Applies the load-file description XML a host gives on its command line with a load file:
    // its markers become the current description's, its Column elements its mappings (and the
    // column names), and the first row of the load file pads the mappings with "[none]". 1 when
    // both files could be used; otherwise 0 with the reason in the debug log, and what was set
    // before the failure stays.
    int IsValidAutoLoadFile(const char* loadFile, const char* descriptionFile);

    // Asks for the pages of a load-file import.
    virtual void SetupLoadFilePages() { m_bLoadFilePages = true; }
    bool WantsLoadFilePages() const { return m_bLoadFilePages; }
    CLoadFileMgr& GetLoadFileMgr() { return m_loadFileMgr; }
    // The column names of the load file, as the description or the first row gives them.
    std::vector<std::string>& GetColumnNames() { return m_vecColumnNames; }
    // The case's custom property definitions a column may be mapped to; may be null.
    void SetCustPropDefs(const std::shared_ptr<ICustPropDefCollection>& defs) { m_spCustPropDefs = defs; }
    ICustPropDefCollection* GetCustPropDefs() const { return m_spCustPropDefs.get(); }

    // A Dossane column type as a custom property type; an unknown name is text.
    static CCustPropType ConvertDSXtoTVRDatatype(const std::string& typeName);

private:
    std::vector<CDataImportData> m_vecData;
    std::string m_strDsxLibraryGuid;
    bool m_bDsxDataFound = false;
    std::list<CDataImportData::ItemDocData> m_listDsxDocs;
    CLoadFileMgr m_loadFileMgr;
    std::vector<std::string> m_vecColumnNames;
    std::shared_ptr<ICustPropDefCollection> m_spCustPropDefs;
    bool m_bLoadFilePages = false;
};
