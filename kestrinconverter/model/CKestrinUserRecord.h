#pragma once
// A user of a 7.0 database (one UserCX row): id, flag bits, the short login name, the 16-byte
// password digest, display name and comments. The digest is the upper-cased password, zero-
// padded to 16 bytes, enciphered as two Blowfish blocks under the whole upper-cased password;
// a check deciphers it under the text offered. The placeholder (flag 0x100) fails every check.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace KestrinConv {

class CKestrinUserRecord {
public:
    static constexpr uint32_t kFlagDefault1 = 0x1;
    static constexpr uint32_t kFlagDefault2 = 0x2;
    static constexpr uint32_t kFlagPlaceholder = 0x100;
    static constexpr size_t kShortNameLength = 16;
    using Digest = std::array<uint8_t, 16>;

    CKestrinUserRecord() = default;
    // Keeps the first 16 characters of the name (never half a character); the digest of the
    // password.
    CKestrinUserRecord(const std::string& shortName, const std::string& password);
    virtual ~CKestrinUserRecord() = default;

    void SetFlag(uint32_t bits, bool on) { Flags = on ? (Flags | bits) : (Flags & ~bits); }
    bool HasFlag(uint32_t bits) const { return (Flags & bits) == bits; }

    // Whether the text is the user's password, without regard to case; refused is set to true
    // for the placeholder, which no text opens.
    bool CheckPassword(const std::string& password, bool& refused) const;
    // Whether the digest text (32 hexadecimal digits) is the user's digest.
    bool CheckDigestText(const std::string& text, bool& refused) const;

    // 32 upper-case hexadecimal digits.
    std::string GetDigestText() const;
    // Takes the first 32 characters, digits in either case. A text that is not such digits
    // leaves a digest that no check matches (false answered).
    bool SetDigestText(const std::string& text);
    void SetDigest(const Digest& digest)
    {
        m_digest = digest;
        m_digestValid = true;
    }
    const Digest& GetDigest() const { return m_digest; }
    bool IsDigestValid() const { return m_digestValid; }

    static Digest MakeDigest(const std::string& password);

    uint32_t ID = 0;
    uint32_t Flags = kFlagDefault1 | kFlagDefault2;
    std::string ShortName;
    std::string DisplayName;
    std::string Comments;

private:
    Digest m_digest{};
    bool m_digestValid = true;
};

// The 16 bytes of a digest text, or false when its first 32 characters are not hexadecimal.
bool ParsePasswordHash(const std::string& text, CKestrinUserRecord::Digest& digest);

// An owning list of users.
class CKestrinUserList {
public:
    void Add(std::unique_ptr<CKestrinUserRecord> user) { m_users.push_back(std::move(user)); }
    uint16_t GetCount() const { return static_cast<uint16_t>(m_users.size()); }
    CKestrinUserRecord* GetAt(size_t index) const { return index < m_users.size() ? m_users[index].get() : nullptr; }
    void RemoveAll() { m_users.clear(); }
    // The user of the id, or null.
    const CKestrinUserRecord* FindById(uint32_t id) const;
    // The user whose short name is exactly the name (letter case counts), or null.
    const CKestrinUserRecord* FindByShortName(const std::string& name) const;

private:
    std::vector<std::unique_ptr<CKestrinUserRecord>> m_users;
};

} // namespace KestrinConv
