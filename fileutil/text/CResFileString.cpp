/*
 * Fills a string from a resource block, read as UTF-16 after the bytes FF FE and otherwise as
 * plain bytes up to the first zero. A block that is not found leaves the string empty.
 */
#include "fileutil/text/CResFileString.h"

#include "fileutil/text/XUtf.h"
#include "platform/resources/Resources.h"

#include <string>


CResFileString::CResFileString(unsigned id, const char* type, const char* engine)
{
    ResourceBlock block;
    if (!FindResourceBlock(type, id, block, engine))
        return;
    const unsigned char* data = block.data;
    size_t n = block.size;
    std::string text;
    if (n > 1 && data[0] == 0xFF && data[1] == 0xFE) {
        // The whole text is kept: one UTF-16 character may take several bytes of UTF-8.
        if (!Utf16LeToUtf8(data + 2, (n - 2) / 2, text))
            text.clear();
    } else {
        size_t length = 0;
        // The block may lack a closing zero, so its size also ends the search.
        while (length < n && data[length] != 0)
            ++length;
        text.assign(reinterpret_cast<const char*>(data), length);
    }
    CString::operator=(text);
}
