#pragma once
// The list through which a long operation collects its per-item results, and through which the
// results list, dialog and control show them: which columns the list shows, what each cell
// holds, how a column sorts, which pictures are used and where the column widths are kept.
// CCaseProcInfoMgr is the list of per-case operations: it stamps every entry with the case
// being worked on (category 1 its path, category 2 its name). Every public operation is
// locked, so a worker may add while the user-interface thread reads.
#include "fileutil/progress/ProcessInformation.h"

#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ProcInfoMgmt {

// A list-view column as the list control receives it.
enum EColumnFormat : int { eFormatLeft = 0, eFormatRight = 1, eFormatCentre = 2 };
struct SListColumn {
    enum : unsigned { eMaskFormat = 1, eMaskWidth = 2, eMaskText = 4 };
    unsigned mask = eMaskFormat | eMaskWidth | eMaskText;
    int format = eFormatLeft;
    int width = 0;
    std::string caption;
};

// One column to add: at *pIndex, or after the existing columns when pIndex is null.
struct LCColPrep {
    const int* pIndex = nullptr;
    const SListColumn* pColumn = nullptr;
    bool bFreeze = false;
};

// The list's first sort and header settings.
struct LCSortPrep {
    int nColumn = 0;
    bool bAutoSize = false;
    int nMinWidth = 5;
};

// An owner-data list's request for the content of one cell, and the manager's answer.
struct SDispInfo {
    enum : unsigned { eText = 1, eImage = 2 };
    int item = 0;
    int subItem = 0;
    unsigned mask = 0;
    char* pszText = nullptr; // the list's buffer, cchTextMax bytes with the terminator
    int cchTextMax = 0;
    int iImage = -1;
};

// The picture lists a manager can ask the window for.
enum EProcInfoImageList { eStandardIcons };

class IProcessInformationMgrImageListCallback {
public:
    virtual ~IProcessInformationMgrImageListCallback() = default;
    // Shows the list of pictures; iconIndex names the picture of the most important kind.
    virtual void SetImageList(EProcInfoImageList list, int iconIndex) = 0;
};

class IProcessInformationMgrControlCallback {
public:
    virtual ~IProcessInformationMgrControlCallback() = default;
    virtual void ShowDetails(const std::string& text) = 0;
};

class IProcessInformationMgrListControlCallback {
public:
    virtual ~IProcessInformationMgrListControlCallback() = default;
    virtual void OnPrepColumnItem(const LCColPrep* item) = 0;
    // The column's current width in pixels.
    virtual int GetColumnWidth(int column) = 0;
    virtual void OnPrepSort(const LCSortPrep* sort) = 0;
};

// The index of a standard type's picture in the standard icon list (warning, error,
// information, question): 0 and 1 give 1, 2 gives 0, 3 gives 2, 4 gives 3; any other type logs
// and gives 3.
int StdTypeProcInfoToStdIconRefIndex(uint32_t type);

class IProcessInformationMgr {
public:
    // Where the widths of a per-case list are kept: below the program's key of HKEY_CURRENT_USER.
    static constexpr const char* kProfileKey = "Software\\Quorvane\\Talmer Admin";
    static constexpr int kMinStoredWidth = 5;

    IProcessInformationMgr() = default;
    IProcessInformationMgr(const IProcessInformationMgr&) = delete;
    IProcessInformationMgr& operator=(const IProcessInformationMgr&) = delete;
    virtual ~IProcessInformationMgr() = default;

    // The smallest type of all entries; 5 when there are none.
    virtual uint32_t GetMostImportantType();
    virtual bool HasWarningsOrErrors() { return GetMostImportantType() < eInformation; }
    // The profile section of the column widths and the window's place; null remembers nothing.
    virtual const char* GetSettingsSection() { return nullptr; }
    virtual bool IsSortable();
    virtual bool ShowDetailsPane();
    virtual void SetShowDetailsPane(bool show);
    virtual void SetSortable(bool sortable);

    // Stores a copy of the entry (the caller keeps its own) and answers the copy; null for a
    // null entry.
    IProcessInformation* Add(const IProcessInformation* entry);
    // The sequence ids go on counting afterwards.
    void RemoveEntries();
    unsigned Size();
    bool HasEntries() { return Size() != 0; }
    // Null when the index is not below Size.
    IProcessInformation* FindEntry(unsigned index);
    // -1 when that object is not stored.
    int FindIndex(const IProcessInformation* entry);

    std::string GetProcessTitle();
    void SetProcessTitle(const std::string& title);
    int GetHelpId();
    void SetHelpId(int id);
    int GetDefaultIconId();
    void SetDefaultIconId(int id);

    bool CanSortColumn(int column);
    // Reorders the entries themselves: the list order is the order shown and reported.
    void Sort(int column, bool ascending);
    void RequestImagePrep(IProcessInformationMgrImageListCallback* callback);
    void RequestColumnPrep(IProcessInformationMgrListControlCallback* callback);
    void RequestColumnStore(IProcessInformationMgrListControlCallback* callback);
    // Sends the detail text of entry index; outside the list nothing happens.
    void RequestDetails(int index, IProcessInformationMgrControlCallback* callback);
    // Fills the cell that info asks for; *result is the notification's answer.
    void Getdispinfo(SDispInfo* info, long* result);

    // The title, ": " and the time, then an empty line and the text of each entry in list
    // order, or "\r\n  No process information available.".
    std::string GetReportText(std::time_t now = std::time(nullptr));
    // Appends "\r\n\r\n" and the text of each entry.
    virtual void AppendEntriesText(std::string& text);
    // Puts the report text on the clipboard through the user-interface services.
    bool CopyToClipboard();

protected:
    // Stores the clone with the next sequence id at the end of the list.
    virtual IProcessInformation* OnAdd(const IProcessInformation& entry);
    virtual int OnGetHelpId() { return m_nHelpId; }
    virtual bool OnCanSortColumn(int) { return IsSortable(); }
    // The base list has no sort rules: it logs and keeps the order.
    virtual void OnSort(int column, bool ascending);
    virtual void OnRequestImagePrep(IProcessInformationMgrImageListCallback*) {}
    virtual void OnRequestColumnPrep(IProcessInformationMgrListControlCallback*) {}
    virtual void OnRequestColumnStore(IProcessInformationMgrListControlCallback*) {}
    virtual void OnGetdispinfo(SDispInfo*, long*) {}
    virtual void OnRequestDetails(int index, IProcessInformationMgrControlCallback* callback);

    // The entries themselves, for the rules of derived lists; hold m_lock while using them.
    std::vector<std::unique_ptr<IProcessInformation>>& Entries() { return m_entries; }

    std::recursive_mutex m_lock;

private:
    std::vector<std::unique_ptr<IProcessInformation>> m_entries;
    std::string m_strTitle;
    uint32_t m_nNextId = 0;
    int m_nDefaultIconId = 100;
    int m_nHelpId = 1;
    bool m_bShowDetailsPane = false;
    bool m_bSortable = false;
};

class CCaseProcInfoMgr : public IProcessInformationMgr {
public:
    static constexpr const char* kSettingsSection = "Settings\\CCaseProcessInfoMgr";

    const char* GetSettingsSection() override { return kSettingsSection; }
    bool IsSortable() override { return true; }
    bool ShowDetailsPane() override { return true; }

    // The case stamped on the entries added afterwards (not locked: the operation's thread).
    void SetCurrentCase(const std::string& path, const std::string& name)
    {
        m_strCasePath = path;
        m_strCaseName = name;
    }

protected:
    // An entry that carries a category 1 or 2 of its own keeps it.
    IProcessInformation* OnAdd(const IProcessInformation& entry) override;
    // Icon column: type, case path, id; "Case Path": path, id; "Case Name": name, id;
    // "Message": message, path, id. Any other column keeps the order.
    void OnSort(int column, bool ascending) override;
    void OnRequestImagePrep(IProcessInformationMgrImageListCallback* callback) override;
    void OnRequestColumnPrep(IProcessInformationMgrListControlCallback* callback) override;
    void OnRequestColumnStore(IProcessInformationMgrListControlCallback* callback) override;
    void OnGetdispinfo(SDispInfo* info, long* result) override;

private:
    std::string m_strCasePath;
    std::string m_strCaseName;
};

} // namespace ProcInfoMgmt
