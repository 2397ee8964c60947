// ZCF case file text from outside, read line by line into the model as a reader would (begin=
// and end= frame sections, other lines are key=value): a number is taken only when it is a whole
// 32-bit decimal, and then reads back as itself; a written model reads back to the same text;
// a line's own bytes as a value or a key are written only when they make one line again, and a
// refused write writes nothing.
#include "platform/fuzzsupport/FuzzSupport.h"
#include "transcripts/xml/CZxfCaseFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <memory>
#include <string>
#include <vector>

namespace {
using fuzzsupport::Check;

// Written apart from the model: an optional sign, digits only, within 32 bits.
bool IsWholeNumber(const std::string& text)
{
    size_t i = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
    if (i == text.size())
        return false;
    for (size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9')
            return false;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    return errno == 0 && v >= INT32_MIN && v <= INT32_MAX;
}

bool IsNumberKey(int key)
{
    const char* name = CZxfValue::KeyName(key);
    for (const char* k : {"id", "firstpage", "pagelen", "line", "issue", "pattern", "order", "designationid",
                          "startlocation", "endlocation", "displaylocationstart", "displaylocationend", "typeid",
                          "userid", "designationvideobeginsource", "designationvideobeginpos",
                          "designationvideoendsource", "designationvideoendpos"})
        if (name && std::strcmp(name, k) == 0)
            return true;
    return false;
}

bool IsArrayKey(int key)
{
    const char* name = CZxfValue::KeyName(key);
    for (const char* k : {"color", "datetime", "datetime2", "pos", "issues", "video"})
        if (name && std::strcmp(name, k) == 0)
            return true;
    return false;
}

// Every blank-separated piece a whole number.
bool IsNumberList(const std::string& text)
{
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        size_t end = text.find(' ', at);
        if (end == std::string::npos)
            end = text.size();
        if (!IsWholeNumber(text.substr(at, end - at)))
            return false;
        at = end;
    }
    return true;
}

bool AllDigits(const std::string& text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool IsSectionWord(const std::string& key)
{
    return strcasecmp(key.c_str(), "begin") == 0 || strcasecmp(key.c_str(), "end") == 0;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// The model of the text; each value's creation is checked against the number rule.
std::unique_ptr<CZxfSection> Read(const std::string& text, bool check)
{
    auto root = std::make_unique<CZxfSection>(16);
    std::vector<CZxfSection*> open{root.get()};
    std::vector<std::unique_ptr<CZxfSection>> pending;
    int number = 0;
    for (const std::string& line : Lines(text)) {
        ++number;
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (strcasecmp(key.c_str(), "begin") == 0) {
            auto section = std::make_unique<CZxfSection>(value);
            CZxfSection* raw = section.get();
            open.back()->AddSection(std::move(section));
            open.push_back(raw);
            continue;
        }
        if (strcasecmp(key.c_str(), "end") == 0) {
            if (open.size() > 1)
                open.pop_back();
            continue;
        }
        const int k = CZxfValue::KeyFromName(key);
        const bool byNumber = IsNumberKey(k), byList = IsArrayKey(k);
        // Keys outside the table take their class from the key text: digits make a numbered value.
        const bool numbered = k == CZxfValue::KeyNone && AllDigits(key);
        bool made = false;
        try {
            std::unique_ptr<CZxfValue> v = CZxfValue::Create(key, value, number);
            made = true;
            if (check && byNumber)
                Check(std::to_string(v->GetInteger()) == v->GetText() &&
                          CZxfValue::Create(key, v->GetText(), number)->GetInteger() == v->GetInteger(),
                      "an integer does not read back as itself", line);
            open.back()->AddValue(std::move(v));
        } catch (const CZxfException& e) {
            Check(e.m_nLine == number, "an error names another line", line);
        }
        if (!check)
            continue;
        if (byNumber)
            Check(made == IsWholeNumber(value), "an integer is read other than whole", line);
        else if (byList)
            Check(made == IsNumberList(value), "an integer array is read other than whole", line);
        else if (numbered)
            Check(made == IsWholeNumber(key), "a numbered key is read other than whole", line);
        else
            Check(made, "a value without numbers is refused", line);
    }
    return root;
}

// What a write puts into a memory stream; false when it threw, and then nothing may be there.
bool Written(const CZxfSection* section, const CZxfValue* value, std::string& text)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&buffer, &size);
    Check(file != nullptr, "no memory stream");
    bool ok = true;
    try {
        if (section)
            section->Write(file, true);
        else
            value->Write(file);
    } catch (const CZxfException&) {
        ok = false;
    }
    std::fclose(file);
    text.assign(buffer, size);
    std::free(buffer);
    Check(ok || text.empty(), "a refused write wrote something", text);
    return ok;
}

bool OneLine(const std::string& text)
{
    return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<CZxfSection> model = Read(input, true);
    std::string first;
    if (Written(model.get(), nullptr, first)) {
        std::string second;
        Check(Written(Read(first, false).get(), nullptr, second), "a written model cannot be written again", first);
        Check(first == second, "a written model reads back otherwise", first + "\n----\n" + second);
    }

    // The input's first line as it stands, carriage returns and NULs included.
    const std::string line = input.substr(0, input.find('\n'));
    const size_t eq = line.find('=');
    const std::string key = line.substr(0, eq == std::string::npos ? line.size() : eq);
    const std::string text = eq == std::string::npos ? std::string() : line.substr(eq + 1);
    std::string out;
    const CZxfString string(CZxfValue::KeyFromName("text"), line);
    Check(Written(nullptr, &string, out) == OneLine(line), "a string's line breaks and NULs", line);
    if (!out.empty())
        Check(out == "text=" + line + "\n", "a string is written otherwise", out);
    const CZxfGeneric generic(key, text);
    const bool keyOk = !key.empty() && OneLine(key) && key.find('=') == std::string::npos && !IsSectionWord(key);
    Check(Written(nullptr, &generic, out) == (keyOk && OneLine(text)), "a generic key's rules", line);
    if (!out.empty())
        Check(out == key + "=" + text + "\n", "a generic value is written otherwise", out);
    return 0;
}
