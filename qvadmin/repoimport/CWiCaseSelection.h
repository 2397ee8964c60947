#pragma once
// The search-index page of the repository import, without a window: its rows are the source
// repository's cases that the import keeps an entry for, ticked by the entry's build bit; the
// ticks go back into the entries when the page is left.
#include "qvadmin/repoimport/CCaseEntryOptVecMgr.h"
#include "repositorydb/model/QvdbListEntries.h"

#include <string>
#include <vector>

// What the page asks of the repository import's sheet.
class IWordIndexImportSheet {
public:
    virtual ~IWordIndexImportSheet() = default;
    // The cases chosen for the import, each with its option flags.
    virtual QVDB::CCaseEntryOptVecMgr& GetCaseEntries() = 0;
    // The cases of the repository imported from, in its order.
    virtual void GetSourceRepositoryCases(std::vector<QVDB::SCaseEntry>& cases) = 0;
};

class CWiCaseSelection {
public:
    enum { IDD = 265, IDC_CASES = 1146 };
    static constexpr const char* kCaption = "Repository Import Wizard";
    static constexpr const char* kHeaderTitle = "Search Index Build";
    static constexpr const char* kHeaderSubTitle = "Select search indexes to build";
    static constexpr const char* kSettingsName = "WiCaseSelectionCtrl";

    struct SRow {
        QVDB::SCaseEntry entry;
        bool checked = false;
    };

    // Without a sheet (the page outside the import) it keeps no rows and changes nothing.
    explicit CWiCaseSelection(IWordIndexImportSheet* sheet) : m_pSheet(sheet) {}

    // Becoming active: rebuilds the rows from the sheet.
    void OnSetActive();
    // Leaving: the ticks set or clear the entries' build bits.
    void OnKillActive();

    std::vector<SRow>& Rows() { return m_rows; }

private:
    QVDB::CCaseEntryOpt* EntryOf(const QVFC::LIdent& ident) const;

    IWordIndexImportSheet* m_pSheet;
    std::vector<SRow> m_rows;
};
