// The group/user list file as anybody may have written it. Whatever the bytes, what the reader
// accepts keeps its limits (no text holds a NUL, which the repository would cut the name at),
// and the accepted users and groups written out as the list export writes them read back the
// same.
#include "platform/fuzzsupport/FuzzSupport.h"
#include "qvadmin/lists/CImListFileReader.h"
#include "qvadmin/lists/CListExportWriter.h"
#include "qvadmin/tests/support/ImListRepository.h"

#include "foundation/settings/LPassword.h"
#include "foundation/text/TextHelpers.h"
#include "platform/win/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
using fuzzsupport::Check;

bool IsTrimmed(const QVFC::LString& text) { return QVFC::Trimmed(text) == text; }
// The search covers the string's whole length, so it also finds a NUL that c_str() users would
// take for the end.
bool HoldsNul(const std::string& text) { return text.find('\0') != std::string::npos; }

// A small fixed store that both readings share. It has a user with a 40-character version 8
// identifier, one without, and a group, so the input can meet names that exist already.
admintest::CListRepository Repository()
{
    admintest::CListRepository repo;
    repo.m_users = {{QVFC::LIdent(uint64_t{0x1122}), "jsmith", std::string(40, 'a')},
                    {QVFC::LIdent(uint64_t{0x3344}), "Ann", ""}};
    repo.m_quarrels = {"Staff"};
    return repo;
}

// Looks the type up backwards, from id to name, because a parsed user carries the id while an
// export line needs the name.
std::string TypeName(const admintest::CListRepository& repo, int id)
{
    for (const auto& [name, type] : repo.m_types)
        if (type == id)
            return name;
    Check(false, "an accepted user has no user type");
    return {};
}

// Checks each accepted entry on its own, whether or not the parse as a whole succeeded. The caller
// relies on it having run before the groups are written out.
void CheckLimits(const SImListContent& content, int lines)
{
    for (const SImListMessage& m : content.m_messages)
        Check(m.m_nLine >= 1 && m.m_nLine <= std::max(lines, 1), "a message names no line of the file");
    for (size_t i = 0; i < content.m_users.size(); ++i) {
        const SImListUser& u = content.m_users[i];
        Check(IsValidUtf8(u.m_strUserName) && IsValidUtf8(u.m_strLastName) && IsValidUtf8(u.m_strFirstName),
              "a name is not UTF-8");
        Check(IsTrimmed(u.m_strUserName) && Utf8Length(u.m_strUserName) >= 1 && Utf8Length(u.m_strUserName) <= 100,
              "a user name outside its limits");
        Check(Utf8Length(u.m_strLastName) >= 1 && Utf8Length(u.m_strLastName) <= 100 &&
                  Utf8Length(u.m_strFirstName) >= 1 && Utf8Length(u.m_strFirstName) <= 100,
              "a last or first name outside its limits");
        Check(Utf8Length(u.m_strPassword) >= 6 && Utf8Length(u.m_strPassword) <= 20, "a password outside its limits");
        Check(u.m_strV8Guid.empty() || Utf8Length(u.m_strV8Guid) == 40, "a version 8 identifier of a wrong length");
        // Three combinations of the two flags remain, one for each state letter written below. The
        // fourth would be written as 'X' and lose its must-change flag on the way back.
        Check(!u.m_bMustChangePassword || u.m_bCanChangePassword, "must change a password that cannot change");
        Check(!HoldsNul(u.m_strUserName) && !HoldsNul(u.m_strLastName) && !HoldsNul(u.m_strFirstName) &&
                  !HoldsNul(u.m_strPassword) && !HoldsNul(u.m_strV8Guid),
              "an accepted user holds a NUL");
        // Each name is compared with the ones before it, which covers every pair once. The
        // comparison is exact, so names that differ only in case are two names here.
        for (size_t j = 0; j < i; ++j)
            Check(content.m_users[j].m_strUserName != u.m_strUserName, "a user name accepted twice");
    }
    for (const SImListGroup& g : content.m_groups) {
        Check(IsTrimmed(g.m_strName) && Utf8Length(g.m_strName) >= 1 && Utf8Length(g.m_strName) <= 100,
              "a group name outside its limits");
        Check(!HoldsNul(g.m_strName), "an accepted group name holds a NUL");
        // Pending members are positions in m_users, not identifiers. The export loop below indexes
        // with them without a test of its own.
        for (size_t member : g.m_pendingMembers)
            Check(member < content.m_users.size(), "a pending member outside the user list");
    }
}
} // namespace

// Parses the input, checks what was accepted, exports it and parses the export again. The second
// result must match the first entry by entry, in the same order.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    admintest::CListRepository repo = Repository();
    SImListContent content;
    CImListFileReader reader(repo);
    const bool ok = reader.ParseText(bytes, content);
    // CR, LF and CR LF each end a line.
    int lines = 0;
    // For "a\r\nb" the first break is at 1 and takes two bytes, so pos goes to 3 and then to the
    // end: 2 lines. A break at the very end opens no further line, so "a\n" counts as 1.
    for (size_t pos = 0; pos < bytes.size(); ++lines) {
        const size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            pos = bytes.size();
        else
            pos = end + (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
    }
    CheckLimits(content, lines);
    bool error = false;
    for (const SImListMessage& m : content.m_messages)
        error |= m.m_nLevel == SImListMessage::kError;
    // The reader must answer true exactly when no message has the error level; messages of other
    // levels don't make it false.
    Check(ok == !error, "the answer does not match the errors reported");

    // Written out as the export writes and read back: the same users and groups, and no
    // message (the heading line is the export's own).
    std::string file = CListExportWriter::VersionLines() + CListExportWriter::HeadingLine();
    for (const SImListUser& u : content.m_users) {
        SListExportUser out;
        out.m_strUserName = u.m_strUserName;
        out.m_strIdentHex = u.m_ident.ToHexString();
        out.m_strLegacyGuid = u.m_strV8Guid;
        out.m_strLastName = u.m_strLastName;
        out.m_strFirstName = u.m_strFirstName;
        // The export line carries the encoded password, so the clear text goes through LPassword
        // here. The comparison further down shows that the reader gets the same clear text back.
        QVFC::LPassword password;
        password.SetClearText(u.m_strPassword);
        out.m_strEncodedPassword = password.GetEncoded();
        out.m_strUserType = TypeName(repo, u.m_nUserType);
        out.m_bAdministrator = u.m_bAdministrator;
        out.m_bCanReplicate = u.m_bCanReplicate;
        out.m_bPowerEditor = u.m_bPowerEditor;
        // 'X' is a password that can't be changed, 'P' one that must be, 'A' one that may be. The
        // order matters: 'X' is tested first.
        out.m_cState = !u.m_bCanChangePassword ? 'X' : u.m_bMustChangePassword ? 'P' : 'A';
        file += CListExportWriter::UserLine(out);
    }
    for (const SImListGroup& g : content.m_groups) {
        SListExportGroup out;
        out.m_strName = g.m_strName;
        // The file names members by user name, so positions are resolved through the accepted
        // users and identifiers through the store.
        for (size_t member : g.m_pendingMembers)
            out.m_members.push_back(content.m_users[member].m_strUserName);
        // An identifier the store doesn't know adds no name. The group would then come back with
        // fewer existing members, and the count check below would fail.
        for (const QVFC::LIdent& member : g.m_existingMembers)
            for (const auto& user : repo.m_users)
                if (user.ident == member)
                    out.m_members.push_back(user.name);
        file += CListExportWriter::GroupLine(out);
    }
    SImListContent again;
    CImListFileReader rereader(repo);
    Check(rereader.ParseText(file, again), "the exported form reads back false");
    // Stricter than the check before it: a message below the error level fails here too.
    Check(again.m_messages.empty(), "the exported form gives messages");
    // The sizes must agree before the loop, which uses one index for both lists.
    Check(again.m_users.size() == content.m_users.size(), "the exported form gives other users");
    for (size_t i = 0; i < content.m_users.size(); ++i) {
        const SImListUser& a = content.m_users[i];
        const SImListUser& b = again.m_users[i];
        Check(a.m_strUserName == b.m_strUserName && a.m_ident == b.m_ident && a.m_strV8Guid == b.m_strV8Guid &&
                  a.m_strLastName == b.m_strLastName && a.m_strFirstName == b.m_strFirstName,
              "a user's names changed");
        Check(a.m_strPassword == b.m_strPassword, "a user's password changed");
        Check(a.m_nUserType == b.m_nUserType && a.m_bAdministrator == b.m_bAdministrator &&
                  a.m_bCanReplicate == b.m_bCanReplicate && a.m_bPowerEditor == b.m_bPowerEditor &&
                  a.m_bCanChangePassword == b.m_bCanChangePassword &&
                  a.m_bMustChangePassword == b.m_bMustChangePassword,
              "a user's type or flags changed");
    }
    Check(again.m_groups.size() == content.m_groups.size(), "the exported form gives other groups");
    for (size_t i = 0; i < content.m_groups.size(); ++i) {
        const SImListGroup& a = content.m_groups[i];
        const SImListGroup& b = again.m_groups[i];
        Check(a.m_strName == b.m_strName, "a group's name changed");
        // Pending members must match position by position, while existing members are compared by
        // number only.
        Check(a.m_pendingMembers == b.m_pendingMembers && a.m_existingMembers.size() == b.m_existingMembers.size(),
              "a group's members changed");
    }
    return 0;
}
