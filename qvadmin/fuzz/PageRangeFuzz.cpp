// Page-range texts are typed by people. Whatever the text, a page test answers, blank texts
// admit every page, and a range admits the same pages written either way round.
#include "qvadmin/printing/CPrintUtil.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    int page = static_cast<int8_t>(data[0]) * 256 + data[1];
    std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    bool in = CPrintUtil::IsPageInRange(text, page);
    if (text.find_first_not_of(" \t\r\n") == std::string::npos && !in) {
        std::fprintf(stderr, "a blank range refused page %d\n", page);
        std::abort();
    }
    size_t dash = text.find('-');
    if (dash != std::string::npos && text.find('-', dash + 1) == std::string::npos) {
        std::string a = text.substr(0, dash), b = text.substr(dash + 1);
        bool bothNumbers = a.find_first_not_of(" 0123456789") == std::string::npos &&
                           b.find_first_not_of(" 0123456789") == std::string::npos &&
                           a.find_first_of("0123456789") != std::string::npos &&
                           b.find_first_of("0123456789") != std::string::npos;
        if (bothNumbers && CPrintUtil::IsPageInRange(b + "-" + a, page) != in) {
            std::fprintf(stderr, "range and its reverse differ for page %d\n", page);
            std::abort();
        }
    }
    return 0;
}
