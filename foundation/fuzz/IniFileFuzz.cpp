// INI text as users and installers write it: whatever the text, reading it and writing it out
// again gives a text that reads back to the same sections and entries.
#include "foundation/settings/LIniFile.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    QVFC::LIniFile ini;
    ini.LoadFromText(text.c_str());
    QVFC::LString first;
    ini.ToText(first);

    for (QVFC::LIniSection* section : ini.GetSections()) {
        Check(ini.FindSection(section->GetName().c_str()) != nullptr, "a section read is not found by its name");
        for (const auto& [name, value] : section->GetEntries()) {
            (void)ini.GetInt(section->GetName().c_str(), name.c_str(), 0);
            (void)section->GetValue(name.c_str(), "");
        }
    }

    QVFC::LIniFile again;
    again.LoadFromText(first.c_str());
    QVFC::LString second;
    again.ToText(second);
    Check(first == second, "the written text does not read back to the same sections and entries");
    return 0;
}
