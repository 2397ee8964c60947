#pragma once
// The small record of one case user that the imports hand to the project converters in a list,
// beside a map from the repository user's identifier to the case user number. The legacy name is
// the name under which an older case knows the user; most imports leave it empty.
#include <cstdint>
#include <string>

class CMiniUser {
public:
    CMiniUser(const char* userName, uint32_t userNumber, const char* firstName, const char* lastName,
              const char* legacyName)
        : m_strUserName(userName ? userName : ""), m_strFirstName(firstName ? firstName : ""),
          m_strLastName(lastName ? lastName : ""), m_strLegacyName(legacyName ? legacyName : ""),
          m_nUserNumber(userNumber)
    {
    }
    CMiniUser(const CMiniUser&) = default;
    CMiniUser& operator=(const CMiniUser&) = default;
    virtual ~CMiniUser() = default;

    const std::string& GetUserName() const { return m_strUserName; }
    const std::string& GetFirstName() const { return m_strFirstName; }
    const std::string& GetLastName() const { return m_strLastName; }
    const std::string& GetLegacyName() const { return m_strLegacyName; }
    uint32_t GetUserNumber() const { return m_nUserNumber; }

    bool operator==(const CMiniUser& other) const = default;

private:
    std::string m_strUserName;
    std::string m_strFirstName;
    std::string m_strLastName;
    std::string m_strLegacyName;
    uint32_t m_nUserNumber;
};
