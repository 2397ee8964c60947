#include "qvadmin/cases/ImportChoiceDlgLogic.h"

#include "fileutil/progress/CMsgBoxPrompt.h"
#include "fileutil/files/FolderOp.h"
#include "fileutil/files/XFileSys.h"
#include "fileutil/files/XMessageBox.h"
#include "foundation/settings/LRegKey.h"
#include "foundation/text/TextHelpers.h"
#include "qvadmin/base/CRegistryReposEntry.h"
#include "qvadmin/cases/CaseFolderHistory.h"
#include "qvadmin/cases/ShareQuestion.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>

using namespace ImportChoice;

namespace {

constexpr int kHistorySize = 10;

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return QVFC::LowerCase(a) == QVFC::LowerCase(b);
}

// The order of a sorted list: letter case does not count, and ties keep their order.
bool BeforeNoCase(const std::string& a, const std::string& b)
{
    return QVFC::LowerCase(a) < QVFC::LowerCase(b);
}

// The same order for a whole list (lists of tens of thousands of users): each name is lowered
// once, into one buffer, and most comparisons end on the first sixteen lowered bytes kept beside
// the key as two numbers; equal names keep their order.
template <class Row, class Name>
void SortNoCase(std::vector<Row>& rows, Name name)
{
    unsigned char lower[256];
    for (int c = 0; c < 256; ++c)
        lower[c] = static_cast<unsigned char>(std::tolower(c));
    size_t total = 0;
    for (const Row& row : rows)
        total += name(row).size();
    std::string folded;
    folded.resize(total);
    struct SKey {
        uint64_t head, next; // bytes 0-7 and 8-15, most significant first, zeros after the end
        size_t offset, length, index;
    };
    std::vector<SKey> keys(rows.size());
    size_t at = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string& text = name(rows[i]);
        SKey& key = keys[i];
        key = SKey{0, 0, at, text.size(), i};
        for (const unsigned char c : text)
            folded[at++] = static_cast<char>(lower[c]);
        auto bytes = [&](size_t from) {
            uint64_t n = 0;
            for (size_t b = from; b < from + 8; ++b)
                n = (n << 8) | (b < text.size() ? static_cast<unsigned char>(folded[key.offset + b]) : 0u);
            return n;
        };
        key.head = bytes(0);
        key.next = bytes(8);
    }
    const std::string_view all(folded);
    std::stable_sort(keys.begin(), keys.end(), [all](const SKey& a, const SKey& b) {
        if (a.head != b.head)
            return a.head < b.head;
        if (a.next != b.next)
            return a.next < b.next;
        // Two names of one length up to sixteen bytes with equal heads are equal.
        return (a.length != b.length || a.length > 16) &&
               all.substr(a.offset, a.length) < all.substr(b.offset, b.length);
    });
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    for (const SKey& key : keys)
        sorted.push_back(std::move(rows[key.index]));
    rows = std::move(sorted);
}

} // namespace

// ---- cases to import ----

CSelectCasesDlgLogic::CSelectCasesDlgLogic(OfferedCases& offered) : m_offered(offered) {}

void CSelectCasesDlgLogic::Fill()
{
    m_rows.clear();
    for (const auto& [key, offered] : m_offered)
        m_rows.push_back({key, offered.name, offered.path, true});
    SortNoCase(m_rows, [](const SRow& row) -> const std::string& { return row.name; });
}

void CSelectCasesDlgLogic::SetChecked(size_t row, bool checked)
{
    if (row < m_rows.size())
        m_rows[row].checked = checked;
}

void CSelectCasesDlgLogic::SelectAll()
{
    for (SRow& row : m_rows)
        row.checked = true;
}

void CSelectCasesDlgLogic::DeselectAll()
{
    for (SRow& row : m_rows)
        row.checked = false;
}

void CSelectCasesDlgLogic::OnOK()
{
    for (const SRow& row : m_rows)
        if (!row.checked)
            m_offered.erase(row.key);
}

// ---- destination ----

CSelectCaseDestDlgLogic::CSelectCaseDestDlgLogic(bool batch)
    : m_bBatch(batch), m_strPrompt(batch ? "Please enter the folder to which the cases will be imported:"
                                         : "Please select the folder to which the case will be imported:")
{
}

void CSelectCaseDestDlgLogic::AddEntry(const std::string& folder)
{
    if (std::any_of(m_entries.begin(), m_entries.end(), [&](const std::string& e) { return EqualNoCase(e, folder); }))
        return;
    m_entries.insert(std::upper_bound(m_entries.begin(), m_entries.end(), folder, BeforeNoCase), folder);
}

void CSelectCaseDestDlgLogic::Init()
{
    m_entries.clear();
    m_strDestination.clear();
    for (int i = 0; i < kHistorySize; ++i) {
        const std::string value = ReadCaseDestPath("", i);
        if (value.empty())
            continue;
        AddEntry(value);
        if (m_strDestination.empty())
            m_strDestination = value;
    }
}

void CSelectCaseDestDlgLogic::Browse()
{
    std::string folder = m_strDestination;
    if (!BrowseForFolder(folder, "Select the destination directory for the imported cases", false))
        return;
    AddEntry(folder);
    m_strDestination = folder;
}

void CSelectCaseDestDlgLogic::StoreHistory()
{
    WriteCaseDestPath(m_strDestination, 0);
    int number = 1;
    for (const std::string& entry : m_entries) {
        if (number >= kHistorySize)
            break;
        if (!EqualNoCase(entry, m_strDestination))
            WriteCaseDestPath(entry, number++);
    }
    QVFC::LRegKey key(HKEY_CURRENT_USER, (CRegistryReposEntry::GetAdminKey(false) + "Settings").c_str(), true, true);
    for (; number < kHistorySize; ++number)
        key.DeleteValue(QVFC::LString::Formatted("CaseDestPath%d", number).c_str());
}

CSelectCaseDestDlgLogic::EOutcome CSelectCaseDestDlgLogic::OnOK()
{
    const std::string destination = m_strDestination;
    FolderOp folder(nullptr);
    if (!folder.SetPath(destination.c_str())) {
        CMsgBoxPrompt(kStrInvalidPath, XMB_OK).Show();
        return eStay;
    }
    if (!folder.Exists()) {
        CMsgBoxPrompt(kStrCannotWriteDest, XMB_OK).Show();
        return eStay;
    }
    if (!XFileSys::IsFolderWritable(folder.GetPath().c_str())) {
        CMsgBoxPrompt(kStrNoAccess, XMB_OK).Show();
        return eStay;
    }
    StoreHistory();
    if (AskAboutFolderOffShare(destination) != XID_YES)
        return eStayFocusCombo;
    return eEnd;
}

// ---- owners ----

COwnerChoiceLogic::COwnerChoiceLogic(std::vector<SOwnerChoice> users) : m_users(std::move(users))
{
    SortNoCase(m_users, [](const SOwnerChoice& user) -> const std::string& { return user.name; });
    m_nSelection = m_users.empty() ? -1 : 0;
}

void COwnerChoiceLogic::Select(int index)
{
    if (index >= 0 && index < static_cast<int>(m_users.size()))
        m_nSelection = index;
}

QVFC::LIdent COwnerChoiceLogic::SelectedOwner() const
{
    return m_nSelection < 0 ? QVFC::LIdent() : m_users[static_cast<size_t>(m_nSelection)].ident;
}

CSelectAnnoOwnerDlgLogic::CSelectAnnoOwnerDlgLogic(std::vector<SOwnerChoice> users)
    : COwnerChoiceLogic(std::move(users))
{
}

std::vector<SOwnerChoice> CBatchImport1ALogic::ListOf(const UserMap& users)
{
    std::vector<SOwnerChoice> list;
    for (const auto& [ident, user] : users)
        list.push_back({ident, user.name});
    return list;
}

CBatchImport1ALogic::CBatchImport1ALogic(const UserMap& users, const std::string& caseName)
    : COwnerChoiceLogic(ListOf(users)), m_strCaption("Select an owner for any applicable items in case " + caseName)
{
}
