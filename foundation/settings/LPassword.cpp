#include "foundation/settings/LPassword.h"

#include "foundation/text/LIdent.h"
#include "foundation/settings/LInstallSettings.h"
#include "foundation/text/TextHelpers.h"
#include "platform/win/WinRandom.h"

#include <cstring>
#include <vector>

namespace QVFC {

namespace {
// The default key of the built-in cipher, used when the installation sets none.
const char kDefaultKey[8] = {'Q', 'v', '7', '#', 't', 'L', 'm', '2'};

} // namespace

LString LPassword::BuiltInKey()
{
    return ReadInstallSecret("PasswordKey", LString(kDefaultKey, 8), 56);
}

// Keyed once, on first use; the static's initialisation is safe against simultaneous first uses.
const LBlowfish& LPassword::Cipher() const
{
    if (m_cipher)
        return *m_cipher;
    static const LBlowfish builtIn = [] {
        LString key = BuiltInKey();
        return LBlowfish(key.data(), static_cast<int>(key.size()));
    }();
    return builtIn;
}

LPassword::LPassword(const LString& text, bool encoded)
{
    if (encoded)
        SetEncoded(text);
    else
        SetClearText(text);
}

LPassword::LPassword(const char* text, bool encoded)
{
    if (encoded)
        SetEncoded(text);
    else
        SetClearText(text);
}

LPassword::LPassword(const LPassword& other) : m_encoded(other.m_encoded)
{
    if (other.m_cipher)
        m_cipher = std::make_unique<LBlowfish>(*other.m_cipher);
}

LPassword::~LPassword()
{
    try {
        m_cipher.reset();
    } catch (...) {
    }
}

LPassword& LPassword::operator=(const LPassword& other)
{
    if (this != &other)
        m_encoded = Trimmed(other.m_encoded);
    return *this;
}

LPassword& LPassword::operator=(const LString& clearText)
{
    SetClearText(clearText);
    return *this;
}

LPassword& LPassword::operator=(const char* clearText)
{
    SetClearText(clearText);
    return *this;
}

void LPassword::SetClearText(const LString& text)
{
    Encipher(text.data(), text.size());
}

void LPassword::SetClearText(const char* text)
{
    if (!text) {
        m_encoded.clear();
        return;
    }
    Encipher(text, std::strlen(text));
}

// The whole text, a NUL in it included: a password cut at one would let its start stand for it.
void LPassword::Encipher(const char* text, size_t n)
{
    size_t size = n <= 16 ? 16 : (n + 7) / 8 * 8;
    std::vector<char> block(size, ' ');
    std::memcpy(block.data(), text, n);
    Cipher().Encrypt(block.data(), static_cast<unsigned>(size));
    m_encoded = EncodeBase64(block.data(), static_cast<int>(size));
    std::memset(block.data(), 0, size);
}

LString LPassword::GetClearText() const
{
    if (m_encoded.empty())
        return LString();
    LIdent bytes = DecodeBase64Ident(m_encoded);
    // A text that is not base-64 decodes to nothing, and nothing is the clear text.
    if (bytes.IsEmpty())
        return LString();
    std::vector<char> block(bytes.GetData(), bytes.GetData() + bytes.GetLength());
    Cipher().Decrypt(block.data(), static_cast<unsigned>(block.size()));
    // The blanks (or, in older values, NULs) that pad the block end it; a NUL inside the text
    // is the text's own.
    size_t n = block.size();
    while (n > 0 && (block[n - 1] == ' ' || block[n - 1] == '\0'))
        --n;
    LString text(block.data(), static_cast<int>(n));
    std::memset(block.data(), 0, block.size());
    text.TrimLeft();
    text.TrimRight();
    return text;
}

void LPassword::SetEncoded(const LString& text)
{
    m_encoded = Trimmed(text);
}

void LPassword::SetEncoded(const char* text)
{
    if (!text)
        m_encoded.clear();
    else
        m_encoded = Trimmed(LString(text));
}

void LPassword::SetKey(const void* key, int length)
{
    m_encoded.clear();
    m_cipher.reset();
    if (key && length > 0)
        m_cipher = std::make_unique<LBlowfish>(key, length);
}

int LPassword::AddPadding()
{
    LString clear = GetClearText();
    int result = PadPasswordText(clear);
    if (result != -1)
        SetClearText(clear);
    return result;
}

void LPassword::RemovePadding()
{
    LString clear = GetClearText();
    StripPasswordPadding(clear);
    SetClearText(clear);
}

int PadPasswordText(LString& text)
{
    if (text.find(kPasswordPadMarker) != std::string::npos)
        return 0;
    size_t n = text.size();
    if (n >= 20)
        return 1;
    if (n == 19) {
        text += kPasswordPadMarker;
        return 2;
    }
    LString filler;
    if (!RandomPrintable(static_cast<unsigned>(19 - n), filler))
        return -1;
    text += kPasswordPadMarker;
    text += filler;
    return 0;
}

void StripPasswordPadding(LString& text)
{
    size_t at = text.find(kPasswordPadMarker);
    if (at != std::string::npos)
        text.erase(at);
}

bool RandomPrintable(unsigned count, LString& out)
{
    std::vector<uint32_t> values(count);
    if (!RandomBytes(values.data(), values.size() * sizeof(uint32_t)))
        return false;
    out.clear();
    for (uint32_t v : values)
        out += static_cast<char>(v % 93 + 33);
    return true;
}

LString DirectoryDefaultPassword()
{
    return ReadInstallSecret("DirectoryDefaultPassword", "QMPlinthy", 4096);
}

} // namespace QVFC
