#include "foundation/text/LIdent.h"

#include "platform/win/HexDigits.h"

#include <cctype>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace QVFC {

namespace {
const char k_hexDigits[] = "0123456789abcdef";
const char k_base32Alphabet[] = "ABCDEFGHJKMNPQRSTUWXYZ0123456789";
const char k_base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base32Value(char c)
{
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const char* p = c ? std::strchr(k_base32Alphabet, c) : nullptr;
    return p ? static_cast<int>(p - k_base32Alphabet) : -1;
}

int Base64Value(char c)
{
    const char* p = c ? std::strchr(k_base64Alphabet, c) : nullptr;
    return p ? static_cast<int>(p - k_base64Alphabet) : -1;
}
} // namespace

LIdent::LIdent(const LIdent& other) { SetBytes(other.m_data, other.m_count); }

LIdent::LIdent(LIdent&& other) noexcept { *this = std::move(other); }

LIdent::LIdent(int number) { SetInt(number); }
LIdent::LIdent(uint32_t number) { SetULong(number); }
LIdent::LIdent(const char* text) { SetBytes(text); }
LIdent::LIdent(const char* data, int count) { SetBytes(data, count); }

LIdent::LIdent(uint64_t number)
{
    Resize(8);
    for (int i = 0; i < 8; ++i)
        m_data[i] = static_cast<char>((number >> (8 * (7 - i))) & 0xFF);
}

LIdent::~LIdent() { Release(); }

LIdent& LIdent::operator=(const LIdent& other)
{
    if (this != &other)
        SetBytes(other.m_data, other.m_count);
    return *this;
}

LIdent& LIdent::operator=(LIdent&& other) noexcept
{
    if (this == &other)
        return *this;
    Release();
    if (other.m_data == other.m_inline) {
        std::memcpy(m_inline, other.m_inline, static_cast<size_t>(other.m_count));
        m_data = m_inline;
    } else {
        m_data = other.m_data;
    }
    m_count = other.m_count;
    other.m_data = nullptr;
    other.m_count = 0;
    return *this;
}

LIdent& LIdent::operator=(int number)
{
    Assign4(static_cast<uint32_t>(number));
    return *this;
}

LIdent& LIdent::operator=(uint32_t number)
{
    Assign4(number);
    return *this;
}

void LIdent::Assign4(uint32_t number)
{
    Resize(4);
    std::memcpy(m_data, &number, 4); // native order: least significant byte first
}

void LIdent::SetInt(int number)
{
    if (number == 0)
        Clear();
    else
        Assign4(static_cast<uint32_t>(number));
}

void LIdent::SetULong(uint32_t number)
{
    if (number == 0)
        Clear();
    else
        Assign4(number);
}

void LIdent::SetBytes(const char* text)
{
    SetBytes(text, text ? static_cast<int>(std::strlen(text)) : 0);
}

void LIdent::SetBytes(const void* data, int count)
{
    if (count <= 0 || !data) {
        Clear();
        return;
    }
    // The bytes may be this identifier's own: they are copied before the old ones go.
    if (count <= kInline) {
        char bytes[kInline];
        std::memcpy(bytes, data, static_cast<size_t>(count));
        Allocate(count);
        std::memcpy(m_data, bytes, static_cast<size_t>(count));
        return;
    }
    char* copy = new char[static_cast<size_t>(count)];
    std::memcpy(copy, data, static_cast<size_t>(count));
    Release();
    m_data = copy;
    m_count = count;
}

void LIdent::Resize(int count) { Allocate(count); }

void LIdent::Clear() { Release(); }

void LIdent::Release()
{
    if (m_data != m_inline)
        delete[] m_data;
    m_data = nullptr;
    m_count = 0;
}

void LIdent::Allocate(int count)
{
    Release();
    if (count <= 0)
        return;
    m_data = count <= kInline ? m_inline : new char[static_cast<size_t>(count)];
    m_count = count;
}

int LIdent::ToInt() const { return static_cast<int>(ToULong()); }

uint32_t LIdent::ToULong() const
{
    if (m_count < 4)
        return 0;
    uint32_t v;
    std::memcpy(&v, m_data, 4);
    return v;
}

uint64_t LIdent::ToUInt64() const
{
    if (m_count < 8)
        return 0;
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | static_cast<unsigned char>(m_data[i]);
    return v;
}

int LIdent::Compare(const LIdent& other) const
{
    if (m_count != other.m_count)
        return m_count < other.m_count ? -1 : 1;
    if (m_count == 0)
        return 0;
    if (m_count == 4) {
        // The row ids of the lists, compared in the maps at every step: their bytes as one
        // number, most significant first, order as memcmp orders them.
        const auto* a = reinterpret_cast<const unsigned char*>(m_data);
        const auto* b = reinterpret_cast<const unsigned char*>(other.m_data);
        const uint32_t x = uint32_t {a[0]} << 24 | uint32_t {a[1]} << 16 | uint32_t {a[2]} << 8 | a[3];
        const uint32_t y = uint32_t {b[0]} << 24 | uint32_t {b[1]} << 16 | uint32_t {b[2]} << 8 | b[3];
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    int c = std::memcmp(m_data, other.m_data, static_cast<size_t>(m_count));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

LString LIdent::ToHexString() const { return EncodeHex(m_data, m_count); }
LString LIdent::ToBase32String() const { return EncodeBase32(m_data, m_count); }
LString LIdent::ToBase64String() const { return EncodeBase64(m_data, m_count); }

bool LIdent::SetFromHex(const char* text)
{
    if (!IsHexText(text))
        return false;
    *this = DecodeHexIdent(text);
    return true;
}

bool LIdent::SetFromBase32(const char* text)
{
    if (!text || !*text)
        return false;
    for (const char* p = text; *p; ++p)
        if (*p != '-' && Base32Value(*p) < 0)
            return false;
    *this = DecodeBase32Ident(text);
    return true;
}

bool LIdent::AssignHex(const char* text)
{
    *this = DecodeHexIdent(text ? text : "");
    return true;
}

bool LIdent::AssignBase32(const char* text)
{
    *this = DecodeBase32Ident(text ? text : "");
    return true;
}

LString EncodeHex(const void* data, int count)
{
    LString out;
    if (count <= 0 || !data)
        return out;
    const auto* bytes = static_cast<const unsigned char*>(data);
    out.resize(static_cast<size_t>(count) * 2);
    for (int i = 0; i < count; ++i) {
        out[2 * i] = k_hexDigits[bytes[i] >> 4];
        out[2 * i + 1] = k_hexDigits[bytes[i] & 0x0F];
    }
    return out;
}

LString EncodeBase32(const void* data, int count)
{
    LString out;
    if (count <= 0 || !data)
        return out;
    const auto* bytes = static_cast<const unsigned char*>(data);
    int symbols = (8 * count + 4) / 5;
    out.reserve(static_cast<size_t>(symbols + symbols / 4));
    for (int s = 0; s < symbols; ++s) {
        if (s > 0 && s % 4 == 0)
            out.push_back('-');
        int value = 0;
        for (int b = 0; b < 5; ++b) {
            int bit = 5 * s + b;
            int byte = bit / 8;
            int set = byte < count ? (bytes[byte] >> (7 - bit % 8)) & 1 : 0;
            value = (value << 1) | set;
        }
        out.push_back(k_base32Alphabet[value]);
    }
    return out;
}

LString EncodeBase64(const void* data, int count)
{
    LString out;
    if (count <= 0 || !data)
        return out;
    const auto* bytes = static_cast<const unsigned char*>(data);
    out.reserve(static_cast<size_t>((count + 2) / 3 * 4));
    for (int i = 0; i < count; i += 3) {
        uint32_t chunk = static_cast<uint32_t>(bytes[i]) << 16;
        if (i + 1 < count)
            chunk |= static_cast<uint32_t>(bytes[i + 1]) << 8;
        if (i + 2 < count)
            chunk |= bytes[i + 2];
        out.push_back(k_base64Alphabet[(chunk >> 18) & 63]);
        out.push_back(k_base64Alphabet[(chunk >> 12) & 63]);
        out.push_back(i + 1 < count ? k_base64Alphabet[(chunk >> 6) & 63] : '=');
        out.push_back(i + 2 < count ? k_base64Alphabet[chunk & 63] : '=');
    }
    return out;
}

LIdent DecodeHexIdent(LString text)
{
    LIdent id;
    int count = static_cast<int>(text.size() / 2);
    id.Resize(count);
    for (int i = 0; i < count; ++i) {
        int hi = HexNibbleValue(text[2 * i]);
        int lo = HexNibbleValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0) {
            // The rest stays zero: callers check the text first.
            std::memset(id.GetData() + i, 0, static_cast<size_t>(count - i));
            break;
        }
        id.GetData()[i] = static_cast<char>((hi << 4) | lo);
    }
    if (text.size() % 2 != 0)
        throw std::out_of_range("invalid string position");
    return id;
}

LIdent DecodeBase32Ident(const LString& text)
{
    std::string symbols;
    symbols.reserve(text.size());
    for (char c : text)
        if (c != '-')
            symbols.push_back(c);
    int n = static_cast<int>(symbols.size());
    LIdent id;
    int count = (5 * n) / 8;
    id.Resize(count);
    if (count == 0)
        return id;
    std::memset(id.GetData(), 0, static_cast<size_t>(count));
    for (int s = 0; s < n; ++s) {
        int value = Base32Value(symbols[s]);
        if (value < 0)
            value = 0; // outside the alphabet: callers check the text first
        for (int b = 0; b < 5; ++b) {
            int bit = 5 * s + b;
            int byte = bit / 8;
            if (byte >= count)
                return id;
            if ((value >> (4 - b)) & 1)
                id.GetData()[byte] = static_cast<char>(id.GetData()[byte] | (1 << (7 - bit % 8)));
        }
    }
    return id;
}

LIdent DecodeBase64Ident(const LString& text)
{
    std::string bytes;
    uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        int v = Base64Value(c);
        if (v < 0)
            break;
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((acc >> bits) & 0xFF));
        }
    }
    return LIdent(bytes.data(), static_cast<int>(bytes.size()));
}

bool IsHexText(const char* text)
{
    if (!text)
        return false;
    size_t n = std::strlen(text);
    if (n == 0 || n % 2 != 0)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (HexNibbleValue(text[i]) < 0)
            return false;
    return true;
}

bool IsBase32Text(const char* text)
{
    if (!text || std::strlen(text) < 2)
        return false;
    for (const char* p = text; *p; ++p)
        if (*p != '-' && Base32Value(*p) < 0)
            return false;
    return true;
}

bool IsBase64Text(const char* text)
{
    if (!text)
        return false;
    size_t n = std::strlen(text);
    if (n == 0 || n % 4 != 0)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (text[i] != '=' && Base64Value(text[i]) < 0)
            return false;
    return true;
}

} // namespace QVFC
