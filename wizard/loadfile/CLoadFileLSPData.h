#pragma once
// The description of one load-file format in memory: its markers, whether the first row names
// the fields, and one mapping entry per column, in column order.
#include "wizard/loadfile/CLoadFileMarker.h"

#include <string>
#include <vector>

class CLSPDataStore;

// Rules by which a column starts a new document.
enum LoadFileNewDocRule { NEWDOC_NONE = 0, NEWDOC_NOT_EMPTY = 1, NEWDOC_VALUE_CHANGES = 2 };

struct CLoadFileFieldMapping {
    std::string target = "[none]"; // a property name, a custom property name or "[none]"
    bool doNotImport = false;
    int newDocRule = NEWDOC_NONE;
    // The source field's data type from an auto-load description (1 Date, 2 DateTime, 3 String,
    // 4 List, 5 Currency, 6 Decimal, 7 Number, other String); 0 when none gave one.
    int dataType = 0;

    bool operator==(const CLoadFileFieldMapping&) const = default;
};

class CLoadFileLSPData {
public:
    CLoadFileLSPData();
    // From a format row: its markers, its first-row flag and its mapping text.
    explicit CLoadFileLSPData(const CLSPDataStore& row);

    // Appends the entries of a mapping text ("%" rule 1, "*" rule 2 before a target).
    void AppendMappings(const std::string& mappings);

    CLoadFileMarker m_fieldDelim;
    CLoadFileMarker m_subfieldDelim;
    CLoadFileMarker m_textQual;
    CLoadFileMarker m_rowDelim;
    bool m_bFirstRowNames = false;
    std::vector<CLoadFileFieldMapping> m_vecMappings;
};
