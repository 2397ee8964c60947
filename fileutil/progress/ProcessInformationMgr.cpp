/*
 * Keeps the result list of a long operation and serves it to a list control, a details pane, the
 * clipboard and the registry settings. Public methods take the lock and then call an On... method,
 * which CCaseProcInfoMgr overrides to add the case path and name, sort, and fill four columns. Add
 * stores a clone with a sequence id, and that id later settles ties in sorting. Callbacks run
 * while the lock is held; the mutex is recursive, so they may call the manager again on the same
 * thread.
 */
#include "fileutil/progress/ProcessInformationMgr.h"

#include "fileutil/progress/IUIServices.h"
#include "foundation/settings/LRegKey.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/Utf8.h"

#include <algorithm>
#include <cstring>

namespace ProcInfoMgmt {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

const CDetailedProcessInformation* Detailed(const IProcessInformation* entry)
{
    // A null entry gives null, so callers can pass the result of a failed lookup straight in.
    return dynamic_cast<const CDetailedProcessInformation*>(entry);
}

const CProcInfoCategoryDetail* Category(const IProcessInformation* entry, int32_t rank)
{
    // Null both for an entry without categories and for a rank that has no detail.
    const auto* categorized = dynamic_cast<const CCategorizedProcessInformation*>(entry);
    return categorized ? categorized->GetCategoryDetail(rank) : nullptr;
}

int Sign(int value)
{
    // String comparison may return a value of any size; only its sign matters to the rules below.
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// The rule of a per-case column; 0 only for the same entry, as the sequence ids are unique.
int CompareCaseEntries(const IProcessInformation* a, const IProcessInformation* b, int column)
{
    const auto* da = Detailed(a);
    const auto* db = Detailed(b);
    // Entries that are not detailed come before detailed ones.
    if (!da || !db) {
        if (!da && db)
            return -1;
        if (da && !db)
            return 1;
        // With neither entry detailed, the column has nothing to compare and the order of adding
        // decides.
        return Sign(a->CompareId(b));
    }
    int result = 0;
    switch (column) {
    // Column 0 shows only the icon, so it sorts by type, most important first, and then by the
    // case path in rank 1.
    case 0:
        result = Sign(da->CompareType(db));
        if (!result)
            result = Sign(da->CompareCategory(db, 1));
        break;
    case 1: result = Sign(da->CompareCategory(db, 1)); break;
    case 2: result = Sign(da->CompareCategory(db, 2)); break;
    case 3:
        result = Sign(da->CompareTitle(db));
        if (!result)
            result = Sign(da->CompareCategory(db, 1));
        break;
    default: break;
    }
    // Entries equal in the column keep the order of adding: ids 3 and 7 give -1.
    return result ? result : Sign(a->CompareId(b));
}

std::string SectionKey(const char* section)
{
    return std::string(IProcessInformationMgr::kProfileKey) + "\\" + section;
}

} // namespace

int StdTypeProcInfoToStdIconRefIndex(uint32_t type)
{
    // Both error types share one icon. The numbers are positions in the standard icon list, not
    // EStdType values, so the two orders must not be mixed up.
    switch (type) {
    case eFatalError:
    case eError: return 1;
    case eWarning: return 0;
    case eInformation: return 2;
    case eQuestion: return 3;
    default:
        CXLogPPError("CStandardIconRef::StdTypeProcInfoToStdIconRefIndex - types are not synchrounous");
        return 3;
    }
}

uint32_t IProcessInformationMgr::GetMostImportantType()
{
    Lock lock(m_lock);
    // Lower values are more important, so the search starts at the highest named type; an empty
    // list answers eUnknown.
    uint32_t most = eUnknown;
    for (const auto& entry : m_entries)
        most = std::min(most, entry->GetType());
    return most;
}

bool IProcessInformationMgr::IsSortable()
{
    Lock lock(m_lock);
    return m_bSortable;
}

bool IProcessInformationMgr::ShowDetailsPane()
{
    Lock lock(m_lock);
    return m_bShowDetailsPane;
}

void IProcessInformationMgr::SetShowDetailsPane(bool show)
{
    Lock lock(m_lock);
    m_bShowDetailsPane = show;
}

void IProcessInformationMgr::SetSortable(bool sortable)
{
    Lock lock(m_lock);
    m_bSortable = sortable;
}

IProcessInformation* IProcessInformationMgr::Add(const IProcessInformation* entry)
{
    if (!entry) {
        CXLogPPError("IProcessInformationMgr::Add - invalid entry");
        return nullptr;
    }
    Lock lock(m_lock);
    // The result points to the stored copy, which the manager owns; it is valid until the entry is
    // removed. Sorting moves only the owning pointers, so it survives that.
    return OnAdd(*entry);
}

IProcessInformation* IProcessInformationMgr::OnAdd(const IProcessInformation& entry)
{
    std::unique_ptr<IProcessInformation> copy(entry.Clone());
    // The id is set on the copy and replaces whatever id the caller's entry had. RemoveEntries
    // leaves the counter alone, so ids are not reused after the list is emptied.
    copy->SetId(m_nNextId++);
    m_entries.push_back(std::move(copy));
    return m_entries.back().get();
}

void IProcessInformationMgr::RemoveEntries()
{
    Lock lock(m_lock);
    m_entries.clear();
}

unsigned IProcessInformationMgr::Size()
{
    Lock lock(m_lock);
    return static_cast<unsigned>(m_entries.size());
}

IProcessInformation* IProcessInformationMgr::FindEntry(unsigned index)
{
    Lock lock(m_lock);
    return index < m_entries.size() ? m_entries[index].get() : nullptr;
}

int IProcessInformationMgr::FindIndex(const IProcessInformation* entry)
{
    Lock lock(m_lock);
    // Compares addresses, not contents: only a pointer to the stored copy is found, not the entry
    // that was passed to Add. The index holds until the next sort or removal.
    for (size_t i = 0; entry && i < m_entries.size(); ++i)
        if (m_entries[i].get() == entry)
            return static_cast<int>(i);
    return -1;
}

std::string IProcessInformationMgr::GetProcessTitle()
{
    Lock lock(m_lock);
    return m_strTitle;
}

void IProcessInformationMgr::SetProcessTitle(const std::string& title)
{
    Lock lock(m_lock);
    m_strTitle = title;
}

int IProcessInformationMgr::GetHelpId()
{
    Lock lock(m_lock);
    return OnGetHelpId();
}

void IProcessInformationMgr::SetHelpId(int id)
{
    Lock lock(m_lock);
    m_nHelpId = id;
}

int IProcessInformationMgr::GetDefaultIconId()
{
    Lock lock(m_lock);
    return m_nDefaultIconId;
}

void IProcessInformationMgr::SetDefaultIconId(int id)
{
    Lock lock(m_lock);
    m_nDefaultIconId = id;
}

bool IProcessInformationMgr::CanSortColumn(int column)
{
    Lock lock(m_lock);
    return OnCanSortColumn(column);
}

void IProcessInformationMgr::Sort(int column, bool ascending)
{
    Lock lock(m_lock);
    OnSort(column, ascending);
}

void IProcessInformationMgr::OnSort(int, bool)
{
    CXLogPPErrorF("UNIMPLEMENTED CODE section.\nFile: %s\nLine: %d\n", __FILE__, __LINE__);
}

void IProcessInformationMgr::RequestImagePrep(IProcessInformationMgrImageListCallback* callback)
{
    Lock lock(m_lock);
    OnRequestImagePrep(callback);
}

void IProcessInformationMgr::RequestColumnPrep(IProcessInformationMgrListControlCallback* callback)
{
    Lock lock(m_lock);
    OnRequestColumnPrep(callback);
}

void IProcessInformationMgr::RequestColumnStore(IProcessInformationMgrListControlCallback* callback)
{
    Lock lock(m_lock);
    OnRequestColumnStore(callback);
}

void IProcessInformationMgr::RequestDetails(int index, IProcessInformationMgrControlCallback* callback)
{
    Lock lock(m_lock);
    OnRequestDetails(index, callback);
}

void IProcessInformationMgr::Getdispinfo(SDispInfo* info, long* result)
{
    Lock lock(m_lock);
    OnGetdispinfo(info, result);
}

void IProcessInformationMgr::OnRequestDetails(int index, IProcessInformationMgrControlCallback* callback)
{
    if (!callback) {
        CXLogPPError("CCaseProcInfoMgr::RequestDetails - no callback");
        return;
    }
    // An index outside the list leaves the pane as it is, while an entry without a detail text,
    // below, clears it with an empty string.
    if (index < 0 || static_cast<size_t>(index) >= m_entries.size())
        return;
    const CDetailedProcessInformation* detailed = Detailed(m_entries[static_cast<size_t>(index)].get());
    if (!detailed)
        CXLogPPDebug("CCaseProcInfoMgr::RequestDetails - unable to obtain CDetailedProcessInformation");
    callback->ShowDetails(detailed ? detailed->GetDetail() : std::string());
}

std::string IProcessInformationMgr::GetReportText(std::time_t now)
{
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[256] = "";
    // The hour is on the twelve-hour clock, so 14:05 reads 02:05 followed by the locale's PM mark.
    std::strftime(stamp, sizeof stamp, "%A, %B %d, %Y, %I:%M%p", &local);
    std::string text = GetProcessTitle() + ": " + stamp;
    Lock lock(m_lock);
    if (m_entries.empty())
        text += "\r\n  No process information available.";
    else
        AppendEntriesText(text);
    return text;
}

void IProcessInformationMgr::AppendEntriesText(std::string& text)
{
    // GetReportText already holds the lock here; the recursive mutex lets the same thread take it
    // again.
    Lock lock(m_lock);
    for (const auto& entry : m_entries)
        text += "\r\n\r\n" + entry->GetText();
}

bool IProcessInformationMgr::CopyToClipboard()
{
    // The text is taken under the lock; the clipboard is written without it, so a worker
    // adding meanwhile does not wait for the user interface.
    const std::string text = GetReportText();
    if (text.empty()) {
        CXLogPPDebug("IProcessInformationMgr::CopyToClipboard - No data available");
        return false;
    }
    IUIServices* ui = GetUIServices();
    return ui && ui->CopyTextToClipboard(text);
}

IProcessInformation* CCaseProcInfoMgr::OnAdd(const IProcessInformation& entry)
{
    // The base class clones the entry first, so the case details go into the stored copy and the
    // caller's entry stays unchanged.
    IProcessInformation* stored = IProcessInformationMgr::OnAdd(entry);
    if (auto* categorized = dynamic_cast<CCategorizedProcessInformation*>(stored)) {
        // Rank 1 is the path and rank 2 the name, the same numbers as their columns; sorting and
        // OnGetdispinfo depend on that match. The values are those set at the time of adding, so
        // later changes to the case do not reach entries already stored.
        const CProcInfoCategoryDetail path(m_strCasePath), name(m_strCaseName);
        categorized->AddCategoryDetail(1, &path);
        categorized->AddCategoryDetail(2, &name);
    }
    return stored;
}

void CCaseProcInfoMgr::OnSort(int column, bool ascending)
{
    // Columns other than the four leave the order untouched.
    if (column < 0 || column > 3)
        return;
    auto& entries = Entries();
    // Descending is the exact reverse of ascending: no two entries tie.
    std::sort(entries.begin(), entries.end(), [&](const auto& a, const auto& b) {
        const int order = CompareCaseEntries(a.get(), b.get(), column);
        // Both tests are strict, as std::sort requires: with >= in the descending case an entry
        // would sort before itself, which breaks the ordering rule.
        return ascending ? order < 0 : order > 0;
    });
}

void CCaseProcInfoMgr::OnRequestImagePrep(IProcessInformationMgrImageListCallback* callback)
{
    if (!callback)
        return;
    auto& entries = Entries();
    // The icon follows the entry that is first in the current order, so it depends on the last
    // sort. An empty list or an untyped first entry gets 2, the information icon.
    const auto* typed = entries.empty() ? nullptr : dynamic_cast<const CStdTypedProcessInformation*>(entries[0].get());
    callback->SetImageList(eStandardIcons, typed ? StdTypeProcInfoToStdIconRefIndex(typed->GetType()) : 2);
}

void CCaseProcInfoMgr::OnRequestColumnPrep(IProcessInformationMgrListControlCallback* callback)
{
    if (!callback) {
        CXLogPPError("CCaseProcInfoMgr::OnRequestColumnPrep - no callback");
        return;
    }
    struct SDefault {
        const char* caption;
        int format;
        int width;
    };
    // The first column has no caption because it holds only the type icon. The position in this
    // table is the column number used everywhere else in the class.
    static const SDefault kColumns[] = {
        {"", eFormatCentre, 20}, {"Case Path", eFormatLeft, 92}, {"Case Name", eFormatLeft, 115}, {"Message", eFormatLeft, 272}};
    QVFC::LRegKey key(HKEY_CURRENT_USER, SectionKey(GetSettingsSection()).c_str(), false, false, true);
    for (int i = 0; i < 4; ++i) {
        SListColumn column;
        column.format = kColumns[i].format;
        // Widths are stored under the column number as value name, "0" to "3", exactly as
        // OnRequestColumnStore writes them; the table's width is passed as the default.
        column.width = key.ReadInt(std::to_string(i).c_str(), kColumns[i].width);
        column.caption = kColumns[i].caption;
        LCColPrep prep;
        // Both pointers refer to locals of this loop, so the callback must copy what it wants to
        // keep before it returns.
        prep.pIndex = &i;
        prep.pColumn = &column;
        callback->OnPrepColumnItem(&prep);
    }
    // The most important results come first.
    const LCSortPrep sort;
    // Sent after the columns, so that they have all been handed over by the time the sort is
    // requested.
    callback->OnPrepSort(&sort);
}

void CCaseProcInfoMgr::OnRequestColumnStore(IProcessInformationMgrListControlCallback* callback)
{
    if (!callback) {
        CXLogPPError("CCaseProcInfoMgr::OnRequestColumnStore - no callback");
        return;
    }
    // The same key that OnRequestColumnPrep reads, built from the settings section; the two must
    // stay in step or stored widths are not found again.
    QVFC::LRegKey key(HKEY_CURRENT_USER, SectionKey(GetSettingsSection()).c_str(), false, true);
    for (int i = 0; i < 4; ++i) {
        const int width = callback->GetColumnWidth(i);
        // A column narrowed to nothing keeps the width it had.
        if (width <= kMinStoredWidth)
            continue;
        // A failed write is logged and the loop goes on, so one bad column does not cost the
        // others their widths.
        if (!key.WriteInt(std::to_string(i).c_str(), width))
            CXLogPPErrorF("CCaseProcInfoMgr::OnRequestColumnStore - unable to store the width of column %d", i);
    }
}

void CCaseProcInfoMgr::OnGetdispinfo(SDispInfo* info, long* result)
{
    // Cleared before any check, so the caller gets a defined result on every early return too.
    if (result)
        *result = 0;
    if (!info)
        return;
    auto& entries = Entries();
    // A row outside the list becomes a null entry and takes the same path as one that is not
    // detailed: an error is logged and the caller's structure is left untouched.
    const IProcessInformation* entry =
        info->item >= 0 && static_cast<size_t>(info->item) < entries.size() ? entries[static_cast<size_t>(info->item)].get() : nullptr;
    const CDetailedProcessInformation* detailed = Detailed(entry);
    if (!detailed) {
        CXLogPPError("CCaseProcInfoMgr::OnGetdispinfo - unable to obtain CDetailedProcessInformation");
        return;
    }
    // At least one byte is needed for the terminating null; with cchTextMax 0 the subtraction
    // below would give -1, a huge size once converted.
    if ((info->mask & SDispInfo::eText) && info->pszText && info->cchTextMax > 0) {
        // Column 0 and unknown columns keep this empty text, which still has to be written so that
        // the buffer does not show old contents.
        std::string text;
        if (info->subItem == 1 || info->subItem == 2) {
            if (const CProcInfoCategoryDetail* detail = Category(detailed, info->subItem))
                text = detail->GetText();
        } else if (info->subItem == 3) {
            text = detailed->GetMessage();
        }
        // Cut to the buffer, never inside a character.
        text = Utf8LeftBytes(text, static_cast<size_t>(info->cchTextMax - 1));
        // The extra byte is the terminating null. With cchTextMax 10 the text is at most 9 bytes,
        // so no more than 10 are copied.
        std::memcpy(info->pszText, text.c_str(), text.size() + 1);
    }
    // Text and image are separate requests in the mask; one call may ask for both, and the image
    // is answered whatever the column.
    if (info->mask & SDispInfo::eImage)
        info->iImage = StdTypeProcInfoToStdIconRefIndex(detailed->GetType());
}

} // namespace ProcInfoMgmt
