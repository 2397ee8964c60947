#include "fileutil/text/CBinData.h"
#include "fileutil/text/TextHelpers.h"

#include "fileutil/text/Ripemd160.h"
#include "platform/win/WinHandle.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
} // namespace

CBinData::CBinData(int growBy) : m_nGrowBy(growBy) {}

CBinData::~CBinData()
{
    std::free(m_pData);
}

void CBinData::Replace(unsigned char* block, uint32_t length, uint32_t capacity)
{
    std::free(m_pData);
    m_pData = block;
    m_nLength = length;
    m_nCapacity = capacity;
}

bool CBinData::Grow(uint32_t count)
{
    if (m_nLength + count <= m_nCapacity)
        return true;
    uint32_t step = std::max<uint32_t>(m_nGrowBy > 0 ? static_cast<uint32_t>(m_nGrowBy) : 0, count);
    uint32_t capacity = m_nLength + step;
    auto* block = static_cast<unsigned char*>(std::malloc(capacity));
    if (!block)
        return false;
    if (m_nLength)
        std::memcpy(block, m_pData, m_nLength);
    Replace(block, m_nLength, capacity);
    return true;
}

bool CBinData::SetSize(uint32_t size)
{
    if (size > m_nCapacity) {
        Replace(nullptr, 0, 0);
        auto* block = static_cast<unsigned char*>(std::calloc(size, 1));
        if (!block)
            return false;
        Replace(block, 0, size);
    }
    m_nLength = size;
    return true;
}

bool CBinData::SetBytes(const void* source, int count)
{
    if (count < 0 || !SetSize(static_cast<uint32_t>(count)))
        return false;
    if (count)
        std::memcpy(m_pData, source, static_cast<size_t>(count));
    return true;
}

bool CBinData::SetText(const char* text)
{
    if (!text)
        text = "";
    return SetBytes(text, static_cast<int>(std::strlen(text) + 1));
}

bool CBinData::Append(const void* source, int count)
{
    if (count < 1 || !Grow(static_cast<uint32_t>(count)))
        return false;
    std::memcpy(m_pData + m_nLength, source, static_cast<size_t>(count));
    m_nLength += static_cast<uint32_t>(count);
    return true;
}

void CBinData::Append(const CBinData& other)
{
    if (other.m_nLength)
        Append(other.m_pData, static_cast<int>(other.m_nLength));
}

void CBinData::AppendByte(char c)
{
    if (!Grow(1))
        return;
    m_pData[m_nLength++] = static_cast<unsigned char>(c);
}

bool CBinData::AppendText(const char* text, int count)
{
    if (!text)
        return false;
    if (count == -1)
        count = static_cast<int>(std::strlen(text));
    if (count < 1)
        return false;
    auto n = static_cast<uint32_t>(count);
    if (m_nLength + n > m_nCapacity && m_nCapacity != 0 && m_bSpill && m_pszSpillFile) {
        m_nAppendOnSave = 1;
        bool saved = SaveToFile(m_pszSpillFile);
        Replace(nullptr, 0, 0);
        if (!saved)
            return false;
        uint32_t capacity = std::max<uint32_t>(m_nGrowBy > 0 ? static_cast<uint32_t>(m_nGrowBy) : 0, n);
        auto* block = static_cast<unsigned char*>(std::malloc(capacity));
        if (!block)
            return false;
        Replace(block, 0, capacity);
    }
    return Append(text, count);
}

bool CBinData::SaveToFile(const char* path)
{
    if (!path)
        return false;
    WinStdioFile file(std::fopen(path, m_nAppendOnSave == 1 ? "a+b" : "wb"));
    if (!file)
        return false;
    bool ok = m_nLength == 0 || std::fwrite(m_pData, 1, m_nLength, file.Get()) == m_nLength;
    return file.Close() && ok;
}

bool CBinData::LoadFromFile(const char* path, bool keepTerminator)
{
    if (!path)
        return false;
    WinStdioFile file(std::fopen(path, "rb"));
    if (!file)
        return false;
    if (std::fseek(file.Get(), 0, SEEK_END) != 0)
        return false;
    long size = std::ftell(file.Get());
    if (size < 0 || std::fseek(file.Get(), 0, SEEK_SET) != 0 || static_cast<unsigned long>(size) >= UINT32_MAX)
        return false;
    auto n = static_cast<uint32_t>(size);
    if (!SetSize(n + 1))
        return false;
    size_t got = n ? std::fread(m_pData, 1, n, file.Get()) : 0;
    m_pData[n] = 0;
    m_nLength = keepTerminator ? n + 1 : n;
    return got == n;
}

bool CBinData::ToHex()
{
    uint32_t capacity = 2 * m_nLength + 1;
    auto* block = static_cast<unsigned char*>(std::malloc(capacity));
    if (!block)
        return false;
    static const char digits[] = "0123456789ABCDEF";
    for (uint32_t i = 0; i < m_nLength; ++i) {
        block[2 * i] = static_cast<unsigned char>(digits[m_pData[i] >> 4]);
        block[2 * i + 1] = static_cast<unsigned char>(digits[m_pData[i] & 15]);
    }
    block[capacity - 1] = 0;
    Replace(block, capacity, capacity);
    return true;
}

void CBinData::FromHex()
{
    if (m_nLength == 0)
        return;
    uint32_t n = (m_nLength - 1) / 2;
    for (uint32_t i = 0; i < n; ++i)
        m_pData[i] = static_cast<unsigned char>(16 * HexDigitValue(static_cast<char>(m_pData[2 * i])) +
                                                HexDigitValue(static_cast<char>(m_pData[2 * i + 1])));
    m_nLength = n;
}

bool CBinData::ToBase64()
{
    uint32_t n = m_nLength;
    uint32_t a = 4 * n / 3 + 8;
    uint32_t room = a + 2 * (a / 76);
    auto* block = static_cast<unsigned char*>(std::malloc(room));
    if (!block)
        return false;
    uint32_t out = 0, column = 0;
    auto put = [&](char c) {
        block[out++] = static_cast<unsigned char>(c);
        if (++column == 76) {
            block[out++] = '\r';
            block[out++] = '\n';
            column = 0;
        }
    };
    for (uint32_t i = 0; i < n; i += 3) {
        uint32_t rest = n - i;
        uint32_t v = uint32_t(m_pData[i]) << 16;
        if (rest > 1)
            v |= uint32_t(m_pData[i + 1]) << 8;
        if (rest > 2)
            v |= m_pData[i + 2];
        put(kBase64[(v >> 18) & 63]);
        put(kBase64[(v >> 12) & 63]);
        put(rest > 1 ? kBase64[(v >> 6) & 63] : '=');
        put(rest > 2 ? kBase64[v & 63] : '=');
    }
    block[out++] = 0;
    Replace(block, out, out);
    return true;
}

// '=' first or second in a group is read as the end of the data before that group.
bool CBinData::FromBase64()
{
    if (!m_pData)
        return m_nLength == 0;
    uint32_t limit = m_nLength;
    uint32_t in = 0, out = 0;
    int group[4];
    int have = 0;
    while (in < limit) {
        unsigned char c = m_pData[in++];
        if (c == 0)
            break;
        if (c == '=') {
            if (have == 2) {
                m_pData[out++] = static_cast<unsigned char>(group[0] << 2 | group[1] >> 4);
            } else if (have == 3) {
                m_pData[out++] = static_cast<unsigned char>(group[0] << 2 | group[1] >> 4);
                m_pData[out++] = static_cast<unsigned char>((group[1] & 15) << 4 | group[2] >> 2);
            }
            m_nLength = out;
            return true;
        }
        int v = Base64Value(c);
        if (v < 0)
            continue;
        group[have++] = v;
        if (have == 4) {
            m_pData[out++] = static_cast<unsigned char>(group[0] << 2 | group[1] >> 4);
            m_pData[out++] = static_cast<unsigned char>((group[1] & 15) << 4 | group[2] >> 2);
            m_pData[out++] = static_cast<unsigned char>((group[2] & 3) << 6 | group[3]);
            have = 0;
        }
    }
    if (have != 0) {
        m_nLength = 0;
        return false;
    }
    m_nLength = out;
    return true;
}

bool CBinData::IsText() const
{
    return m_nLength != 0 && m_pData[m_nLength - 1] == 0;
}

bool CBinData::ExtractBetween(CBinData& out, const char* startMarker, const char* endMarker) const
{
    if (!IsText() || !startMarker || !endMarker)
        return false;
    const char* text = GetText();
    const char* start = std::strstr(text, startMarker);
    const char* end = std::strstr(text, endMarker);
    if (!start || !end)
        return false;
    const char* from = start + std::strlen(startMarker);
    if (end <= from)
        return false;
    if (!out.SetSize(static_cast<uint32_t>(end - from + 1)))
        return false;
    std::memcpy(out.m_pData, from, static_cast<size_t>(end - from));
    out.m_pData[end - from] = 0;
    return true;
}

void Base64TextDigest(const char* text, std::string& out)
{
    CBinData data(64);
    if (!data.SetText(text) || !data.FromBase64())
        return;
    uint32_t h[5];
    Ripemd160(data.GetData(), data.GetLength(), h);
    char hex[41];
    for (int i = 0; i < 5; ++i)
        std::snprintf(hex + 8 * i, 9, "%08X", h[i]);
    out.assign(hex, 40);
}
