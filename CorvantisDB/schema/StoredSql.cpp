#include "CorvantisDB/schema/StoredSql.h"

#include "fileutil/text/XUtf.h"
#include "platform/resources/Resources.h"

CString DecodeStoredSql(const std::string& bytes)
{
    const size_t n = bytes.size();
    if (n > 1 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
        std::string out;
        if (!Utf16LeToUtf8(reinterpret_cast<const unsigned char*>(bytes.data()) + 2, (n - 2) / 2, out))
            return CString();
        return CString(out);
    }
    return CString(std::string(bytes.c_str()));
}

CString LoadStoredSql(unsigned id, const char* engine)
{
    ResourceBlock block;
    if (!FindResourceBlock("SQL", id, block, engine))
        return CString();
    return DecodeStoredSql(std::string(reinterpret_cast<const char*>(block.data), block.size));
}
