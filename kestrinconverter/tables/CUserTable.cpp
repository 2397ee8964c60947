#include "kestrinconverter/tables/CUserTable.h"

#include "kestrinconverter/tables/CIssueSettingsTable.h"
#include "kestrinconverter/tables/CSearchGroupSettingsTable.h"
#include "platform/ado/sqlite/CaseFold.h"
#include "platform/win/Utf8.h"

namespace KestrinConv {

const KestrinColumnMap<CUserRow>& CUserTable::Columns() const
{
    using L = kestrin70::UserCX;
    using R = CUserRow;
    static const KestrinColumnMap<CUserRow> columns = {
        {L::CaseItemID, &R::CaseItemID},
        {L::UserID, &R::UserID},
        {L::Flags, &R::Flags},
        {L::UserNameShort, &R::UserNameShort, R::kShortNameWidth},
        {L::PasswordHash, &R::PasswordHash, R::kPasswordHashWidth},
        {L::UserName, &R::UserName, R::kUserNameWidth},
        {L::Comments, &R::Comments, R::kCommentsWidth},
    };
    return columns;
}

void CUserTable::DumpRow(std::FILE* file, const CUserRow& row) const
{
    std::fprintf(file, "dwProjID: %d\n", static_cast<int>(row.CaseItemID));
    std::fprintf(file, "dwID: %d\n", static_cast<int>(row.UserID));
    std::fprintf(file, "dwFlags: %d\n", static_cast<int>(row.Flags));
    std::fprintf(file, "szUserID: %s\n", row.UserNameShort.c_str());
    std::fprintf(file, "szPassword: %s\n", row.PasswordHash.c_str());
    std::fprintf(file, "szUserName: %s\n", row.UserName.c_str());
    std::fprintf(file, "szComments: %s\n\n", row.Comments.c_str());
}

void CUserTable::ReadUser(const CUserRow& row, CKestrinUserRecord& user)
{
    user.ID = row.UserID;
    user.Flags = row.Flags;
    user.ShortName = row.UserNameShort;
    user.SetDigestText(row.PasswordHash);
    user.DisplayName = row.UserName;
    user.Comments = row.Comments;
}

void CUserTable::WriteUser(const CKestrinUserRecord& user, uint32_t caseId, CUserRow& row)
{
    row.CaseItemID = caseId;
    row.UserID = user.ID;
    row.Flags = user.Flags;
    row.UserNameShort = Utf8Left(user.ShortName, CUserRow::kShortNameWidth);
    row.PasswordHash = user.GetDigestText();
    row.UserName = Utf8Left(user.DisplayName, CUserRow::kUserNameWidth);
    row.Comments = Utf8Left(user.Comments, CUserRow::kCommentsWidth);
}

bool CUserTable::CreateTable()
{
    if (!CKestrinRowTable::CreateTable())
        return false;
    CKestrinUserRecord placeholder(kPlaceholderName, "");
    placeholder.SetFlag(CKestrinUserRecord::kFlagPlaceholder, true);
    Save(1, &placeholder);
    return true;
}

bool CUserTable::IsOnlyPlaceholder()
{
    CKestrinCursor<CUserRow> cursor(Columns());
    if (!OpenSelect("SELECT %s FROM %s", cursor, false))
        return false;
    // A second row settles it: the rest need not be read.
    if (!cursor.MoveNext())
        return false;
    const std::string first = cursor.GetRow().UserNameShort;
    if (cursor.MoveNext())
        return false;
    return ado::CompareCaseBlind(first, kPlaceholderName) == 0;
}

bool CUserTable::GetUserShortName(uint32_t caseId, uint32_t userId, std::string& shortName)
{
    CUserRow row;
    if (!LoadRow(caseId, userId, row))
        return false;
    shortName = row.UserNameShort;
    return true;
}

bool CUserTable::OpenByShortName(uint32_t caseId, const std::string& shortName, CKestrinCursor<CUserRow>& cursor)
{
    return OpenSelect("SELECT %s FROM %s WHERE CaseItemID = %lu AND UserNameShort = ?", cursor, false, caseId, 0, 0,
                      {ado::Variant(shortName)});
}

bool CUserTable::FindUserID(uint32_t caseId, const std::string& shortName, uint32_t& userId)
{
    userId = 0;
    if (Utf8Length(shortName) > CKestrinUserRecord::kShortNameLength)
        return false;
    CKestrinCursor<CUserRow> cursor(Columns());
    if (!OpenByShortName(caseId, shortName, cursor) || !cursor.MoveNext()) {
        Keep(cursor.GetLastResult());
        return false;
    }
    userId = cursor.GetRow().UserID;
    return true;
}

bool CUserTable::Load(uint32_t caseId, uint32_t userId, CKestrinUserRecord* user)
{
    CUserRow row;
    if (!user || !LoadRow(caseId, userId, row))
        return false;
    ReadUser(row, *user);
    return true;
}

bool CUserTable::LoadByShortName(uint32_t caseId, const std::string& shortName, CKestrinUserRecord* user)
{
    if (!user || Utf8Length(shortName) > CKestrinUserRecord::kShortNameLength)
        return false;
    CKestrinCursor<CUserRow> cursor(Columns());
    if (!OpenByShortName(caseId, shortName, cursor) || !cursor.MoveNext()) {
        Keep(cursor.GetLastResult());
        return false;
    }
    ReadUser(cursor.GetRow(), *user);
    return true;
}

bool CUserTable::LoadAll(uint32_t caseId, CKestrinUserList* users)
{
    if (!users)
        return false;
    CKestrinCursor<CUserRow> cursor(Columns());
    if (!OpenSelect("SELECT %s FROM %s WHERE CaseItemID = %lu", cursor, false, caseId))
        return false;
    while (cursor.MoveNext()) {
        auto user = std::make_unique<CKestrinUserRecord>();
        ReadUser(cursor.GetRow(), *user);
        users->Add(std::move(user));
    }
    return Keep(cursor.GetLastResult());
}

bool CUserTable::Save(uint32_t caseId, CKestrinUserRecord* user)
{
    if (!user)
        return false;
    if (IsOnlyPlaceholder())
        user->ID = 1;
    if (user->ID == 0 && !AllocateId(caseId, user->ID))
        return false;
    CUserRow row;
    WriteUser(*user, caseId, row);
    return SaveRow(caseId, row);
}

bool CUserTable::Delete(uint32_t caseId, CKestrinUserRecord* user)
{
    if (!user)
        return false;
    CKestrinCursor<CUserRow> cursor(Columns());
    if (!OpenById(caseId, user->ID, cursor))
        return false;
    if (m_owner) {
        if (CSearchGroupSettingsTable* groups = m_owner->GetSearchGroupSettingsTable())
            groups->DeleteByUser(caseId, user->ID);
        if (CIssueSettingsTable* issues = m_owner->GetIssueSettingsTable())
            issues->DeleteByUser(caseId, user->ID);
    }
    return DeleteAll(cursor);
}

} // namespace KestrinConv
