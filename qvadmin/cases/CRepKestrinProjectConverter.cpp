/*
 * Gives each user of an old project a repository user and remembers the pair of numbers for later
 * lookups. ImportUser searches by user name, falls back to CreateUser, stores the mapping and adds
 * the user to the new case database. GetMappedUserId then reads that mapping, so the users have to
 * be imported before their numbers are asked for.
 */
#include "qvadmin/cases/CRepKestrinProjectConverter.h"

#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/WinRandom.h"
#include "qvadmin/base/CAutoTransaction.h"
#include "repositorydb/model/QvdbException.h"

using QVFC::LIdent;
using QVFC::TPtr;

namespace {

// A password nobody knows, from the system's random source: the user is inactive until an
// administrator gives it one. Never shown or logged.
bool RandomPassword(std::string& password)
{
    unsigned char bytes[16];
    if (!RandomBytes(bytes, sizeof bytes))
        return false;
    static const char digits[] = "0123456789ABCDEF";
    password.clear();
    // Each byte gives two digits, high half first: 0xA7 becomes "A7", so 16 bytes make 32
    // characters.
    for (unsigned char byte : bytes) {
        password += digits[byte >> 4];
        password += digits[byte & 0xF];
    }
    return true;
}

} // namespace

// The factory is fetched through m_pBuilder, since the parameter has been moved from. This relies
// on m_pBuilder being declared before m_pUsers in the class.
CRepKestrinProjectConverter::CRepKestrinProjectConverter(TPtr<QVDB::IFactoryBuilder> builder, const LIdent& business,
                                                         IKestrinCaseUsers* caseUsers)
    : CKestrinProjectConverter(caseUsers), m_pBuilder(std::move(builder)), m_business(business),
      m_pUsers(m_pBuilder ? m_pBuilder->GetFactoryOf<QVDB::IUserFactory>() : TPtr<QVDB::IUserFactory>())
{
}

LIdent CRepKestrinProjectConverter::CreateUser(const std::string& name)
{
    std::string password;
    if (!m_pUsers || !RandomPassword(password)) {
        CXLogPPError("Unable to create a repository user for an old project user.");
        return {};
    }
    try {
        TPtr<QVDB::IUser> user(dynamic_cast<QVDB::IUser*>(m_pUsers->CreateEntity().Get()));
        if (!user)
            return {};
        user->GetFirstName() = name;
        user->GetUserName() = name;
        user->GetEmail() = "";
        user->GetPassword().SetClearText(password.c_str());
        password.assign(password.size(), '\0');
        user->GetState() = 'I';
        user->GetLegacyGuid() = "";
        CAutoTransaction transaction(m_pBuilder);
        const LIdent wanted = user->GetIdent();
        const LIdent added = m_pUsers->Add(user, wanted.IsEmpty() ? nullptr : &wanted);
        // Commit is reached only when the user was added and joined to the business, so a user
        // without its business is not committed.
        if (added.IsEmpty() || !user->AddBusiness(m_business) || !transaction.Commit())
            return {};
        return added;
    } catch (const QVDB::Exception& e) {
        CXLogPPErrorF("%s, type=%d, code=%d", e.Info().c_str(), static_cast<int>(e.Type()), e.ErrorCode());
        return {};
    }
}

bool CRepKestrinProjectConverter::ImportUser(uint32_t oldNumber, const char* oldName)
{
    const std::string name = oldName ? oldName : "";
    uint32_t number = 0;
    try {
        if (TPtr<QVDB::IUser> found = m_pUsers ? m_pUsers->FindByUsername(name) : TPtr<QVDB::IUser>())
            number = found->GetIdent().ToULong();
    } catch (const QVDB::Exception& e) {
        CXLogPPErrorF("%s, type=%d, code=%d", e.Info().c_str(), static_cast<int>(e.Type()), e.ErrorCode());
        // A failed lookup ends the import of this user; going on would treat the name as unknown
        // and could create it a second time.
        return false;
    }
    // 0 stands for "no such user".
    if (number == 0) {
        const LIdent created = CreateUser(name);
        if (created.IsEmpty())
            return false;
        m_createdUsers.push_back(created);
        number = created.ToULong();
    }
    m_userMap.emplace(oldNumber, number); // an old number mapped already keeps its user
    return AddUser(number, name);
}

// With the map 1 -> 40, 3 -> 52, old user 3 gives 52 and the unmapped 7 gives 40.
uint32_t CRepKestrinProjectConverter::GetMappedUserId(uint32_t oldNumber)
{
    if (const auto found = m_userMap.find(oldNumber); found != m_userMap.end())
        return found->second;
    if (const auto fallback = m_userMap.find(1); fallback != m_userMap.end())
        return fallback->second;
    CXLogPPErrorF("Failed to find a default user for Kestrin annotation %u.", oldNumber);
    return 1;
}
