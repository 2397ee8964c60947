// Video location texts of older project files in the current and the version 9 forms, and
// enciphered passwords. Reading never fails; a list read and written again reads back the same,
// and a password encoded and decoded comes back whole but for its trailing blanks.
#include "kestrindb/entries/VideoLocations.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string raw(reinterpret_cast<const char*>(data), size);
    // The text forms are C strings in the project files.
    const CString text(raw.substr(0, raw.find('\0')).c_str());

    const CNGVideoLocationVector read = CVideoLocationUtility::GetLocationsFromString(text);
    const CString written = CVideoLocationUtility::GetStringFromLocations(read);
    CNGVideoLocationVector again = CVideoLocationUtility::GetLocationsFromString(written);
    // A text that ends in "&sc" cannot be told from the escape of ";"; the rest reads back.
    bool ambiguous = false;
    for (const auto& l : read)
        for (const CString* t : {&l.m_strLocation, &l.m_strCaseName, &l.m_strUserName})
            if (t->str().find("&sc") != std::string::npos)
                ambiguous = true;
    if (!ambiguous) {
        if (again.size() != read.size())
            std::abort();
        for (size_t i = 0; i < read.size(); ++i) {
            CNGVideoLocation expected = read[i];
            std::string pw = expected.m_strPassword.str();
            while (!pw.empty() && pw.back() == ' ')
                pw.pop_back();
            expected.m_strPassword = CString(pw);
            if (again[i] != expected)
                std::abort();
        }
    }

    const CNGVideoLocationVector nine = CVideoLocationUtility::ImportLocationsFromQV9String(text);
    for (const auto& l : nine)
        if (l.m_strLocation.str().find(';') != std::string::npos)
            std::abort();
    CVideoLocationUtility::GetLegacyStringFromLocations(nine);

    CString decoded;
    if (!CVideoLocationUtility::DecodeString(text, decoded))
        std::abort();
    // A password is enciphered whole, NULs and all.
    CString back;
    CVideoLocationUtility::DecodeString(CVideoLocationUtility::EncodeString(CString(raw)), back);
    std::string expected = raw;
    while (!expected.empty() && expected.back() == ' ')
        expected.pop_back();
    if (back.str() != expected)
        std::abort();
    return 0;
}
