/*
 * Presents a list of process information entries as sortable rows and columns, with cell texts,
 * icons and a text report. The constructor loads the columns, then the rows, then sorts; Refresh
 * rebuilds the rows from the list and applies the current sort again. Rows are raw pointers to the
 * list's entries, so a change to the list calls for a Refresh before the rows are used. Lists
 * managed by CCaseProcInfoMgr get two more columns, and only theirs have stored widths.
 */
#include "qvadmin/base/CProcessInformationDlgLogic.h"

#include "foundation/LRegKey.h"
#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>

namespace ProcInfoMgmt {

namespace {

// Null for a null entry as well as for one of another type, so callers need a single test.
const CDetailedProcessInformation* Detailed(const IProcessInformation* entry)
{
    return dynamic_cast<const CDetailedProcessInformation*>(entry);
}

// Rank 1 supplies the case path and rank 2 the case name; an entry without categories or without
// that rank gives an empty text.
std::string Category(const IProcessInformation* entry, int32_t rank)
{
    const auto* categorized = dynamic_cast<const CCategorizedProcessInformation*>(entry);
    const CProcInfoCategoryDetail* detail = categorized ? categorized->GetCategoryDetail(rank) : nullptr;
    return detail ? detail->GetText() : std::string();
}

int Sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

CProcessInformationDlgLogic::CProcessInformationDlgLogic(IProcessInformationMgr& list, const std::string& title)
    : m_list(list), m_bCaseList(dynamic_cast<CCaseProcInfoMgr*>(&list) != nullptr)
{
    // A title the list already has wins over the one passed in.
    if (!title.empty() && m_list.GetProcessTitle().empty())
        m_list.SetProcessTitle(title);
    LoadColumns();
    Refresh();
    // The most important results come first.
    if (IsSortable())
        Sort(0, true);
}

std::string CProcessInformationDlgLogic::Caption()
{
    return m_list.GetProcessTitle();
}

int CProcessInformationDlgLogic::HelpId()
{
    // The replacement is written into the list itself, so whoever reads the list's help id later
    // sees it too.
    if (m_list.GetHelpId() == 1)
        m_list.SetHelpId(kDefaultHelpId);
    return m_list.GetHelpId();
}

void CProcessInformationDlgLogic::LoadColumns()
{
    m_columns.clear();
    m_columns.push_back({Field::Icon, "", true, 20});
    if (!m_bCaseList) {
        m_columns.push_back({Field::Message, "Message", false, 400});
        return;
    }
    m_columns.push_back({Field::CasePath, "Case Path", false, 92});
    m_columns.push_back({Field::CaseName, "Case Name", false, 115});
    m_columns.push_back({Field::Message, "Message", false, 272});
    // Widths are stored by column position, "0" for the icon up to "3" for the message, the same
    // names StoreColumnWidths writes. Reordering the columns would attach stored widths to the
    // wrong ones.
    QVFC::LRegKey key(HKEY_CURRENT_USER, kCaseSettingsKey, false, false, true);
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_columns[i].width = key.ReadInt(std::to_string(i).c_str(), m_columns[i].width);
}

void CProcessInformationDlgLogic::StoreColumnWidths(const std::vector<int>& widths)
{
    if (!m_bCaseList)
        return;
    QVFC::LRegKey key(HKEY_CURRENT_USER, kCaseSettingsKey, false, true);
    for (size_t i = 0; i < widths.size() && i < m_columns.size(); ++i) {
        // A column dragged nearly shut is skipped and keeps its earlier stored width, so it
        // doesn't come back unreadably narrow.
        if (widths[i] <= kMinStoredWidth)
            continue;
        if (key.WriteInt(std::to_string(i).c_str(), widths[i]))
            m_columns[i].width = widths[i];
        else
            CXLOG_REPORT(CXLOG_ERROR, "Unable to store the column widths of the messages list");
    }
}

void CProcessInformationDlgLogic::Refresh()
{
    m_rows.clear();
    const unsigned size = m_list.Size();
    // Indices without an entry are skipped, so a row number can be smaller than the entry's index
    // in the list.
    for (unsigned i = 0; i < size; ++i)
        if (IProcessInformation* entry = m_list.FindEntry(i))
            m_rows.push_back(entry);
    ApplySort();
}

int CProcessInformationDlgLogic::RowOf(const IProcessInformation* entry) const
{
    auto it = std::find(m_rows.begin(), m_rows.end(), entry);
    return entry && it != m_rows.end() ? static_cast<int>(it - m_rows.begin()) : -1;
}

std::string CProcessInformationDlgLogic::CellText(unsigned row, int column) const
{
    const IProcessInformation* entry = EntryAt(row);
    if (!entry || column < 0 || column >= static_cast<int>(m_columns.size()))
        return {};
    const auto* detailed = Detailed(entry);
    if (!detailed) {
        CXLogPPError("CProcessInformationDlgLogic::CellText - the entry is not a detailed entry");
        return {};
    }
    // The icon column falls to the default and has no text; its picture comes from IconIndex.
    switch (m_columns[column].field) {
    case Field::CasePath: return Category(entry, 1);
    case Field::CaseName: return Category(entry, 2);
    case Field::Message: return detailed->GetMessage();
    default: return {};
    }
}

int CProcessInformationDlgLogic::StdTypeToIconIndex(uint32_t type)
{
    // Fatal errors and errors share icon 1. An unknown type is logged and shown with the question
    // icon.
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

int CProcessInformationDlgLogic::IconIndex(unsigned row) const
{
    const IProcessInformation* entry = EntryAt(row);
    return entry ? StdTypeToIconIndex(entry->GetType()) : -1;
}

std::string CProcessInformationDlgLogic::DetailText(unsigned row) const
{
    const auto* detailed = Detailed(EntryAt(row));
    return detailed ? detailed->GetDetail() : std::string();
}

// Expects a valid column index, which ApplySort checks before sorting. Under the icon and message
// columns, entries that compare equal are ordered by case path next, and the sequence id decides
// last.
int CProcessInformationDlgLogic::Compare(const IProcessInformation* a, const IProcessInformation* b,
                                         int column) const
{
    const auto* da = Detailed(a);
    const auto* db = Detailed(b);
    // Entries that are not detailed come before detailed ones.
    if (!da || !db) {
        if (!da && db)
            return -1;
        if (da && !db)
            return 1;
        return Sign(a->CompareId(b));
    }
    int result = 0;
    switch (m_columns[column].field) {
    case Field::Icon:
        result = Sign(da->CompareType(db));
        if (!result)
            result = Sign(da->CompareCategory(db, 1));
        break;
    case Field::CasePath: result = Sign(da->CompareCategory(db, 1)); break;
    case Field::CaseName: result = Sign(da->CompareCategory(db, 2)); break;
    case Field::Message:
        result = Sign(da->CompareTitle(db));
        if (!result)
            result = Sign(da->CompareCategory(db, 1));
        break;
    }
    // Sequence ids are unique: no two entries tie, whatever the previous order.
    return result ? result : Sign(a->CompareId(b));
}

void CProcessInformationDlgLogic::ApplySort()
{
    if (m_nSortColumn < 0 || m_nSortColumn >= static_cast<int>(m_columns.size()))
        return;
    const int column = m_nSortColumn;
    const bool ascending = m_bAscending;
    // Descending order reverses the whole comparison, tie-breaks included, instead of negating the
    // result of "less". An entry compared with itself gives 0 and so false either way, as
    // std::sort requires.
    std::sort(m_rows.begin(), m_rows.end(), [&](const IProcessInformation* a, const IProcessInformation* b) {
        const int order = Compare(a, b, column);
        return ascending ? order < 0 : order > 0;
    });
}

void CProcessInformationDlgLogic::Sort(int column, bool ascending)
{
    if (!CanSortColumn(column))
        return;
    m_nSortColumn = column;
    m_bAscending = ascending;
    ApplySort();
}

int CProcessInformationDlgLogic::OnHeaderClick(int column, int selectedRow)
{
    if (!CanSortColumn(column))
        return selectedRow;
    // The selection is remembered as an entry because sorting renumbers the rows: with three rows,
    // reversing the order moves a selected row 0 to row 2.
    const IProcessInformation* selected = selectedRow >= 0 ? EntryAt(static_cast<unsigned>(selectedRow)) : nullptr;
    // A second click on the sorted column flips its direction; another column starts ascending.
    const bool ascending = column == m_nSortColumn ? !m_bAscending : true;
    Sort(column, ascending);
    return RowOf(selected);
}

std::string CProcessInformationDlgLogic::ReportText(std::time_t now) const
{
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[128] = "";
    std::strftime(stamp, sizeof stamp, "%A, %B %d, %Y, %I:%M%p", &local);
    std::string text = m_list.GetProcessTitle() + ": " + stamp;
    if (m_rows.empty())
        return text + "\r\n  No process information available.";
    // Follows m_rows, so the report lists the entries in the order currently shown.
    for (const IProcessInformation* entry : m_rows)
        text += "\r\n\r\n" + entry->GetText();
    return text;
}

} // namespace ProcInfoMgmt
