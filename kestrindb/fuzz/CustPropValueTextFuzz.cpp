// Imported value texts of every custom property type: the first byte picks the type, the rest
// is the text. The check never fails without an error message, accepts nothing longer than
// its field keeps, and what it accepts shows and converts again without fault.
#include "kestrindb/services/CustPropDefInfo.h"
#include "platform/win/Utf8.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const CCustPropType type = data[0] % 11;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (text.find('\0') != std::string::npos)
        return 0;

    COleDateTime date;
    bool asTime = false;
    ParseCustPropDate(text.c_str(), date, asTime);
    ContainsClockTime(text);

    CustPropDefInfo def;
    def.SetCustPropId(3);
    def.SetType(type);
    def.SetTitle("Field");
    def.AddEntry(1, "Alpha");
    def.AddEntry(2, "beta gamma");
    CCustPropItem item(4, 3, type);
    std::vector<CString> messages;
    std::vector<int> codes;
    const bool accepted = CheckValue(def, text.c_str(), item, messages, codes);
    if (messages.size() != codes.size())
        std::abort();
    if (!accepted && (codes.empty() || codes.back() != 2))
        std::abort();
    const CString shown = item.ToString();
    if (accepted && type == CustPropTypes::eText &&
        (Utf8Length(item.GetStringData().str()) > 256 || item.GetStringData().str().find('\t') != std::string::npos))
        std::abort();
    if (accepted && type == CustPropTypes::eEditableList && Utf8Length(item.GetStringData().str()) > 35)
        std::abort();
    if (accepted && type == CustPropTypes::eAdvancedText && Utf8Length(item.GetMultilineStrData().str()) > 4000)
        std::abort();
    CCustPropItem again(5, 3, type);
    again.FromString(shown);
    again.Compare(item);
    return 0;
}
