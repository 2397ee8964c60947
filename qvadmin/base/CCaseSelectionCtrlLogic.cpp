#include "qvadmin/base/CCaseSelectionCtrlLogic.h"

#include "foundation/settings/CRegValueArchive.h"
#include "platform/devkitcx/CCXLogger.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr char kLayoutMagic[4] = {'T', 'V', 'S', 'L'};
constexpr uint16_t kLayoutVersion = 1;
constexpr size_t kMaxColumns = 16, kMaxSortKeys = 4;
constexpr int32_t kMaxWidth = 4096;

void PutU16(std::string& out, uint16_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}
void PutI32(std::string& out, int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

// Reads little-endian fields off the front of the bytes.
class CReader {
public:
    explicit CReader(const std::string& bytes) : m_bytes(bytes) {}
    bool U8(uint8_t& v)
    {
        if (m_pos + 1 > m_bytes.size())
            return false;
        v = static_cast<uint8_t>(m_bytes[m_pos++]);
        return true;
    }
    bool U16(uint16_t& v)
    {
        uint8_t a, b;
        if (!U8(a) || !U8(b))
            return false;
        v = static_cast<uint16_t>(a | (b << 8));
        return true;
    }
    bool I32(int32_t& v)
    {
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b;
            if (!U8(b))
                return false;
            u |= static_cast<uint32_t>(b) << (8 * i);
        }
        v = static_cast<int32_t>(u);
        return true;
    }
    bool AtEnd() const { return m_pos == m_bytes.size(); }

private:
    const std::string& m_bytes;
    size_t m_pos = 0;
};

int CompareText(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str());
}

} // namespace

CCaseSelectionCtrlLogic::CCaseSelectionCtrlLogic(const std::string& name, EKind kind)
    : m_eKind(kind), m_strName(name), m_bShowStatus(kind == eCases)
{
}

CCaseSelectionCtrlLogic::~CCaseSelectionCtrlLogic()
{
    if (!m_columns.empty())
        SaveState();
}

HKEY CCaseSelectionCtrlLogic::OpenRootKey()
{
    HKEY root = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Quorvane\\Talmer Admin", 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY, nullptr, &root, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return root;
}

void CCaseSelectionCtrlLogic::CreateColumns()
{
    m_columns.clear();
    m_columns.push_back({"", 21, false, false});
    const char* caption = m_eKind == eCases ? "Case" : m_eKind == eUsers ? "User" : "Application";
    m_columns.push_back({caption, 278, true, true});
    if (m_eKind == eCases && m_bShowStatus)
        m_columns.push_back({"Status", 212, true, true});
    // Checked rows first, then by name.
    m_sort = {{0, false}, {1, true}};
}

void CCaseSelectionCtrlLogic::Initialize()
{
    CreateColumns();
    std::shared_ptr<CRegValueArchive> archive = OpenValueArchive(m_strName.c_str(), CArchive::load);
    if (!archive)
        return;
    std::string bytes;
    char buffer[4096];
    for (UINT read; (read = archive->GetArchive().Read(buffer, sizeof buffer)) > 0 && bytes.size() < 65536;)
        bytes.append(buffer, read);
    SLayout layout;
    if (!ReadLayout(bytes, layout) || layout.widths.size() != m_columns.size())
        return; // the default layout stands
    for (const SSortKey& key : layout.sort)
        if (key.column >= static_cast<int>(m_columns.size()))
            return;
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_columns[i].width = layout.widths[i];
    m_sort = layout.sort;
}

void CCaseSelectionCtrlLogic::SetColumnWidth(int column, int32_t width)
{
    if (column >= 0 && column < static_cast<int>(m_columns.size()))
        m_columns[column].width = std::clamp(width, 0, kMaxWidth);
}

void CCaseSelectionCtrlLogic::SaveState()
{
    SLayout layout;
    for (const SColumn& column : m_columns)
        layout.widths.push_back(column.width);
    layout.sort = m_sort;
    std::shared_ptr<CRegValueArchive> archive = OpenValueArchive(m_strName.c_str(), CArchive::store);
    if (!archive) {
        CXLogPPWarn("Failed to save report control state to registry.");
        return;
    }
    const std::string bytes = WriteLayout(layout);
    archive->GetArchive().Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

std::string CCaseSelectionCtrlLogic::WriteLayout(const SLayout& layout)
{
    std::string out(kLayoutMagic, sizeof kLayoutMagic);
    PutU16(out, kLayoutVersion);
    PutU16(out, static_cast<uint16_t>(std::min(layout.widths.size(), kMaxColumns)));
    for (size_t i = 0; i < layout.widths.size() && i < kMaxColumns; ++i)
        PutI32(out, std::clamp(layout.widths[i], 0, kMaxWidth));
    PutU16(out, static_cast<uint16_t>(std::min(layout.sort.size(), kMaxSortKeys)));
    for (size_t i = 0; i < layout.sort.size() && i < kMaxSortKeys; ++i) {
        PutU16(out, static_cast<uint16_t>(layout.sort[i].column));
        out += static_cast<char>(layout.sort[i].ascending ? 1 : 0);
    }
    return out;
}

bool CCaseSelectionCtrlLogic::ReadLayout(const std::string& bytes, SLayout& layout)
{
    if (bytes.size() < sizeof kLayoutMagic || std::memcmp(bytes.data(), kLayoutMagic, sizeof kLayoutMagic) != 0)
        return false;
    const std::string body = bytes.substr(sizeof kLayoutMagic);
    CReader in(body);
    uint16_t version = 0, columns = 0, keys = 0;
    if (!in.U16(version) || version != kLayoutVersion || !in.U16(columns) || columns > kMaxColumns)
        return false;
    SLayout read;
    for (uint16_t i = 0; i < columns; ++i) {
        int32_t width = 0;
        if (!in.I32(width) || width < 0 || width > kMaxWidth)
            return false;
        read.widths.push_back(width);
    }
    if (!in.U16(keys) || keys > kMaxSortKeys)
        return false;
    for (uint16_t i = 0; i < keys; ++i) {
        uint16_t column = 0;
        uint8_t ascending = 0;
        if (!in.U16(column) || column >= columns || !in.U8(ascending) || ascending > 1)
            return false;
        read.sort.push_back({column, ascending == 1});
    }
    if (!in.AtEnd())
        return false;
    layout = std::move(read);
    return true;
}

std::string CCaseSelectionCtrlLogic::StatusText(int32_t status)
{
    switch (status) {
    case 1:
    case 8:
        return "Previously Imported";
    case 2:
        return "Previously Failed to Import";
    case 4:
        return "Imported Case has been Deleted";
    default:
        return "Never Imported";
    }
}

void CCaseSelectionCtrlLogic::AddRecord(SRecord record)
{
    m_records.push_back(std::move(record));
}

void CCaseSelectionCtrlLogic::AddCase(const QVDB::SCaseEntry& entry, int32_t status, bool listed, bool checked)
{
    SRecord record;
    record.kind = eCases;
    record.check.SetChecked(checked);
    record.name = entry.m_strName;
    record.caseEntry = entry;
    record.status = status;
    record.statusText = StatusText(status);
    record.statusSubSorts.Add(entry.m_strName, true);
    record.visible = listed;
    AddRecord(std::move(record));
}

void CUserSelectionCtrlLogic::AddUser(const QVDB::SUserEntry& entry, bool checked)
{
    SRecord record;
    record.kind = eUsers;
    record.check.SetChecked(checked);
    record.name = entry.m_strName;
    record.user = entry;
    AddRecord(std::move(record));
}

void CApplicationSelectionCtrlLogic::AddApp(const std::string& name, bool checked)
{
    SRecord record;
    record.kind = eApplications;
    record.check.SetChecked(checked);
    record.name = name;
    AddRecord(std::move(record));
}

std::string CCaseSelectionCtrlLogic::CellText(size_t row, int column) const
{
    if (row >= m_rows.size())
        return {};
    const SRecord& record = m_records[m_rows[row]];
    if (column == 1)
        return record.name;
    if (column == 2 && m_eKind == eCases && m_bShowStatus)
        return record.statusText;
    return {};
}

void CCaseSelectionCtrlLogic::Populate()
{
    m_rows.clear();
    for (size_t i = 0; i < m_records.size(); ++i)
        if (m_records[i].visible)
            m_rows.push_back(i);
    std::stable_sort(m_rows.begin(), m_rows.end(), [this](size_t a, size_t b) {
        const SRecord &left = m_records[a], &right = m_records[b];
        for (const SSortKey& key : m_sort) {
            const bool descending = !key.ascending;
            int order = 0;
            if (key.column == 0)
                order = left.check.Compare(right.check);
            else if (key.column == 1)
                order = CompareText(left.name, right.name);
            else if (key.column == 2) {
                order = CompareText(left.statusText, right.statusText);
                // Equal statuses stay in ascending name order whichever way the column sorts.
                if (order == 0)
                    order = left.statusSubSorts.Compare(right.statusSubSorts, descending);
            }
            if (order != 0)
                return descending ? order > 0 : order < 0;
        }
        return false;
    });
    UpdateHeaderState();
}

bool CCaseSelectionCtrlLogic::SortBy(int column, bool ascending)
{
    if (column < 0 || column >= static_cast<int>(m_columns.size()) || !m_columns[column].sortable)
        return false;
    m_sort = {{column, ascending}};
    Populate();
    return true;
}

int CCaseSelectionCtrlLogic::GetCheckedCount() const
{
    return static_cast<int>(
        std::count_if(m_rows.begin(), m_rows.end(), [this](size_t i) { return m_records[i].check.IsChecked(); }));
}

void CCaseSelectionCtrlLogic::UpdateHeaderState()
{
    const int checked = GetCheckedCount();
    if (checked == 0)
        m_nHeaderState = eNoneChecked;
    else if (checked < static_cast<int>(m_rows.size()))
        m_nHeaderState = eSomeChecked;
    else
        m_nHeaderState = eAllChecked;
}

void CCaseSelectionCtrlLogic::CheckRecord(size_t record, bool checked)
{
    if (record < m_records.size())
        m_records[record].check.SetChecked(checked);
}

void CCaseSelectionCtrlLogic::CheckAll(bool checked)
{
    for (size_t record : m_rows)
        CheckRecord(record, checked);
    UpdateHeaderState();
}

std::string CCaseSelectionCtrlLogic::GetCheckAllText(bool allChecked) const
{
    return allChecked ? "Deselect All Cases" : "Select All Cases";
}

std::string CUserSelectionCtrlLogic::GetCheckAllText(bool allChecked) const
{
    return allChecked ? "Deselect All Users" : "Select All Users";
}

std::string CApplicationSelectionCtrlLogic::GetCheckAllText(bool allChecked) const
{
    return allChecked ? "Deselect All Applications" : "Select All Applications";
}

void CCaseSelectionCtrlLogic::OnCheckColumnClick(bool onHeader, size_t row)
{
    if (onHeader)
        CheckAll(m_nHeaderState == eNoneChecked);
    else if (row < m_rows.size())
        m_records[m_rows[row]].check.SetChecked(!m_records[m_rows[row]].check.IsChecked());
    UpdateHeaderState();
}

CCaseSelectionCtrlLogic::SContextMenu CCaseSelectionCtrlLogic::ContextMenu(const std::vector<size_t>& selectedRows) const
{
    SContextMenu menu;
    size_t selected = 0, checked = 0;
    for (size_t row : selectedRows) {
        if (row >= m_rows.size())
            continue;
        ++selected;
        checked += m_records[m_rows[row]].check.IsChecked() ? 1 : 0;
    }
    if (selected == 0)
        return menu;
    menu.shown = true;
    menu.deselect = checked > 0;
    menu.select = checked < selected;
    return menu;
}

void CCaseSelectionCtrlLogic::OnCommand(unsigned command, const std::vector<size_t>& selectedRows)
{
    if (command != kCmdSelect && command != kCmdDeselect)
        return;
    for (size_t row : selectedRows)
        if (row < m_rows.size())
            CheckRecord(m_rows[row], command == kCmdSelect);
    UpdateHeaderState();
}

void CCaseSelectionCtrlLogic::ForEachRecord(EKind kind, const std::function<void(SRecord&, bool)>& fn)
{
    for (SRecord& record : m_records) {
        if (record.kind != kind) {
            CXLogPPError("Internal error!");
            continue;
        }
        fn(record, record.check.IsChecked() && record.visible);
    }
}

void CCaseSelectionCtrlLogic::ForEachCase(const std::function<void(QVDB::SCaseEntry&, bool)>& fn)
{
    ForEachRecord(eCases, [&](SRecord& record, bool selected) { fn(record.caseEntry, selected); });
}

void CCaseSelectionCtrlLogic::ForEachCaseRecord(const std::function<void(SRecord&)>& fn)
{
    ForEachRecord(eCases, [&](SRecord& record, bool) { fn(record); });
}

void CUserSelectionCtrlLogic::ForEachUser(const std::function<void(QVDB::SUserEntry&, bool)>& fn)
{
    ForEachRecord(eUsers, [&](SRecord& record, bool selected) { fn(record.user, selected); });
}

void CApplicationSelectionCtrlLogic::ForEachApp(const std::function<void(std::string&, bool)>& fn)
{
    ForEachRecord(eApplications, [&](SRecord& record, bool selected) { fn(record.name, selected); });
}
