// Connection strings come from settings, command lines and stored files. Parsing and the log
// masker read them alike: the masked text reads as the same parts, each secret one's value
// replaced whole; and parts written back with quoted values read as the same parts.
#include "platform/ado/AdoConnectionString.h"
#include "platform/ado/AdoError.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <strings.h>
#include <vector>

namespace {
using fuzzsupport::Check;

bool Parse(const std::string& text, std::vector<ado::ConnParam>& params)
{
    try {
        params = ado::ParseConnectionString(text);
        return true;
    } catch (const ado::ComError&) {
        return false;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string masked = ado::MaskConnectionString(text);

    std::vector<ado::ConnParam> params;
    if (!Parse(text, params))
        return 0;

    std::vector<ado::ConnParam> maskedParams;
    Check(Parse(masked, maskedParams), "the masked text does not parse:", masked);
    Check(maskedParams.size() == params.size(), "the masked text has another number of parts:", masked);
    const std::string secretMark = ado::MaskConnectionString("Password=x");
    const std::string mark = secretMark.substr(secretMark.find('=') + 1);
    for (size_t i = 0; i < params.size(); ++i) {
        Check(maskedParams[i].name == params[i].name, "masking changes a part's name:", masked);
        // Which names are secret is the masker's to say: a part is secret when masking a
        // string of that part alone hides its value.
        const std::string alone = ado::MaskConnectionString(params[i].name + "=x");
        const bool secret = alone != params[i].name + "=x";
        if (secret)
            Check(maskedParams[i].value == mark, "a secret value is not masked whole:", masked);
        else
            Check(maskedParams[i].value == params[i].value, "masking changes a value that is not secret:", masked);
    }

    // The parts written back, each value quoted.
    std::string rebuilt;
    for (const ado::ConnParam& p : params)
        rebuilt += p.name + "=" + ado::QuoteConnectionValue(p.value) + ";";
    std::vector<ado::ConnParam> again;
    Check(Parse(rebuilt, again) && again.size() == params.size(), "parts written back do not parse:", rebuilt);
    for (size_t i = 0; i < params.size(); ++i)
        Check(again[i].name == params[i].name && again[i].value == params[i].value,
              "a part written back reads otherwise:", rebuilt);

    try {
        (void)ado::MapConnectionString(text);
    } catch (const ado::ComError&) {
    }
    (void)ado::FindConnectionValue(params, "Password");
    return 0;
}
