/*
 * Fetches a stored statement's bytes through a replaceable source function and turns them into
 * text. LoadStoredSql asks the source and hands the bytes to DecodeStoredSql, which converts
 * marked UTF-16 to UTF-8 and takes other bytes as they are. No source, a failed fetch and a broken
 * surrogate pair all give an empty string.
 */
#include "CorvantisDB/StoredSql.h"

#include <atomic>

namespace {
std::atomic<StoredSqlSource> g_source{nullptr};

void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
} // namespace

StoredSqlSource SetStoredSqlSource(StoredSqlSource source)
{
    // The former source is handed back in the same atomic step, so a caller can put it back later.
    return g_source.exchange(source);
}

CString DecodeStoredSql(const std::string& bytes)
{
    const size_t n = bytes.size();
    if (n > 1 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
        std::string out;
        for (size_t i = 2; i + 1 < n; i += 2) {
            uint32_t unit = static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
            if (unit == 0)
                break;
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                if (i + 3 >= n)
                    return CString();
                const uint32_t low =
                    static_cast<unsigned char>(bytes[i + 2]) | (static_cast<unsigned char>(bytes[i + 3]) << 8);
                if (low < 0xDC00 || low > 0xDFFF)
                    return CString();
                // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra step of i
                // passes the low half.
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                return CString();
            }
            AppendUtf8(out, unit);
        }
        return CString(out);
    }
    return CString(std::string(bytes.c_str()));
}

CString LoadStoredSql(unsigned id, const char* engine)
{
    // Loaded once, so the pointer tested is the one called even if another thread swaps it.
    const StoredSqlSource source = g_source.load();
    std::string bytes;
    if (!source || !source(id, engine, bytes))
        return CString();
    return DecodeStoredSql(bytes);
}
