#include "kestrinconverter/model/CKestrinUserRecord.h"

#include "foundation/crypto/LBlowfish.h"
#include "platform/win/Utf8.h"

#include <cstring>

namespace KestrinConv {
namespace {
std::string Upper(const std::string& text)
{
    std::string upper = text;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// The cipher keyed by the upper-cased text; an empty text keys with zero bytes.
QVFC::LBlowfish KeyedBy(const std::string& upper)
{
    static const char zero = 0;
    return upper.empty() ? QVFC::LBlowfish(&zero, 1) : QVFC::LBlowfish(upper.data(), static_cast<int>(upper.size()));
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

CKestrinUserRecord::CKestrinUserRecord(const std::string& shortName, const std::string& password)
    : ShortName(Utf8Left(shortName, kShortNameLength)), m_digest(MakeDigest(password))
{
}

CKestrinUserRecord::Digest CKestrinUserRecord::MakeDigest(const std::string& password)
{
    const std::string upper = Upper(password);
    Digest digest{};
    std::memcpy(digest.data(), upper.data(), std::min(upper.size(), digest.size()));
    KeyedBy(upper).Encrypt(digest.data(), static_cast<unsigned>(digest.size()));
    return digest;
}

bool CKestrinUserRecord::CheckPassword(const std::string& password, bool& refused) const
{
    if (HasFlag(kFlagPlaceholder)) {
        refused = true;
        return false;
    }
    if (!m_digestValid)
        return false;
    const std::string upper = Upper(password);
    Digest plain = m_digest;
    KeyedBy(upper).Decrypt(plain.data(), static_cast<unsigned>(plain.size()));
    // The digest holds the first 16 bytes; the key, the whole text, decides the rest.
    const size_t length = std::min(upper.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        const char expected = i < length ? upper[i] : '\0';
        const char got = static_cast<char>(plain[i]);
        if (Upper(std::string(1, got)) != std::string(1, expected))
            return false;
    }
    return true;
}

bool CKestrinUserRecord::CheckDigestText(const std::string& text, bool& refused) const
{
    if (HasFlag(kFlagPlaceholder)) {
        refused = true;
        return false;
    }
    Digest other{};
    return m_digestValid && ParsePasswordHash(text, other) && other == m_digest;
}

std::string CKestrinUserRecord::GetDigestText() const
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t b : m_digest) {
        text += digits[b >> 4];
        text += digits[b & 0xF];
    }
    return text;
}

bool CKestrinUserRecord::SetDigestText(const std::string& text)
{
    m_digestValid = ParsePasswordHash(text, m_digest);
    if (!m_digestValid)
        m_digest = Digest{};
    return m_digestValid;
}

bool ParsePasswordHash(const std::string& text, CKestrinUserRecord::Digest& digest)
{
    if (text.size() < 2 * digest.size())
        return false;
    CKestrinUserRecord::Digest read{};
    for (size_t i = 0; i < read.size(); ++i) {
        const int high = HexValue(text[2 * i]), low = HexValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        read[i] = static_cast<uint8_t>(high << 4 | low);
    }
    digest = read;
    return true;
}

const CKestrinUserRecord* CKestrinUserList::FindById(uint32_t id) const
{
    for (const auto& user : m_users)
        if (user->ID == id)
            return user.get();
    return nullptr;
}

const CKestrinUserRecord* CKestrinUserList::FindByShortName(const std::string& name) const
{
    for (const auto& user : m_users)
        if (user->ShortName == name)
            return user.get();
    return nullptr;
}

} // namespace KestrinConv
