#pragma once
// One key fact of a load file, as its cells came in and cut to the case database's limits. The
// key-fact import reads each row into one of these (the import record CDataImportData carries
// it); each cell is stored by its property code with SetProperty, which tells when a text had
// to be shortened. Texts are UTF-8 and their limits count characters.
#include "platform/mfc/COleDateTime.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class ICustPropDefCollection;

// The property codes of a key fact's cells (8 is not used).
enum KEYFACTIMPORTPROPERTIES {
    KFIP_TITLE = 1,
    KFIP_DESCRIPTION = 2,
    KFIP_CHARACTERS = 3,
    KFIP_STARTDATE = 4,
    KFIP_ENDDATE = 5,
    KFIP_ISSUES = 6,
    KFIP_FULLTEXTSOURCES = 7,
    KFIP_UNDISPUTED = 9,
};

class CKeyfactImportData {
public:
    // An entry of a list property: its text and a flag that SetProperty leaves false.
    using Entry = std::pair<std::string, bool>;
    using PropertyName = std::pair<KEYFACTIMPORTPROPERTIES, std::string>;

    static constexpr size_t kTitleLimit = 255;
    static constexpr size_t kDescriptionLimit = 4000;
    static constexpr size_t kCharacterLimit = 255;
    static constexpr size_t kIssueLimit = 125;
    static constexpr size_t kSourceLimit = 255;

    CKeyfactImportData();
    CKeyfactImportData(const CKeyfactImportData&) = default;
    CKeyfactImportData& operator=(const CKeyfactImportData&) = default;
    virtual ~CKeyfactImportData() = default;

    // Stores one cell. False when a text had to be cut (message then "String was truncated
    // %s."), a date did not parse (no message) or the code is none of the table's.
    bool SetProperty(KEYFACTIMPORTPROPERTIES property, const std::string& value, std::string& message);

    // Appends the eight (code, display name) pairs in the order the import offers them, the
    // names from the string table; a column heading names its code by exact comparison.
    static void LoadKeyfactPropertyNames(std::vector<std::shared_ptr<PropertyName>>& names);

    const std::string& Title() const { return m_strTitle; }
    const std::string& Description() const { return m_strDescription; }
    const std::vector<Entry>& FullTextSources() const { return m_vecSources; }
    const COleDateTime& StartDate() const { return m_dtStart; }
    const COleDateTime& EndDate() const { return m_dtEnd; }
    bool Undisputed() const { return m_bUndisputed; }
    const std::vector<Entry>& Issues() const { return m_vecIssues; }
    const std::vector<Entry>& Characters() const { return m_vecCharacters; }
    bool IsTitleSupplied() const { return m_bTitleSupplied; }

    // The case's custom property definitions the import checks its columns against: not
    // owned, may be null, copied with the record.
    ICustPropDefCollection* CustomPropertyDefinitions() const { return m_pCustPropDefs; }
    void SetCustomPropertyDefinitions(ICustPropDefCollection* definitions) { m_pCustPropDefs = definitions; }

private:
    // Splits at ";" into trimmed entries cut to the limit; false when any was cut.
    static bool AppendEntries(std::vector<Entry>& list, const std::string& value, size_t limit,
                              std::string& message);

    std::string m_strTitle;
    std::string m_strDescription;
    std::vector<Entry> m_vecSources;
    COleDateTime m_dtStart;
    COleDateTime m_dtEnd;
    bool m_bUndisputed = false;
    std::vector<Entry> m_vecIssues;
    std::vector<Entry> m_vecCharacters;
    bool m_bTitleSupplied = false;
    ICustPropDefCollection* m_pCustPropDefs = nullptr;
};
