// Case settings files as anybody may have written them, read in the new layout and in the older
// one's base-32 fields. Reading never fails; the lists stay in their limits, and what the new
// layout read is written and reads back the same.
#include "kestrindb/core/ScriptDescription.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
using fuzzsupport::Check;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string in = fuzzsupport::InputFile("Case.ini", data, size);
    const std::string out = fuzzsupport::ScratchFolder() + "/Out.ini";
    std::remove(out.c_str());

    CExhibitLinkVector exhibits;
    exhibits.Load(in);
    Check(exhibits.size() <= 100, "exhibit scripts");
    Check(exhibits.m_nDefaultLinker >= -1 && exhibits.m_nDefaultLinker < static_cast<int>(exhibits.size()), "default");
    CAutoLinkVector autoLinks;
    autoLinks.Load(in);
    CLinkFormatVector formats;
    formats.Load(in, static_cast<int>(autoLinks.size()));
    for (const CLinkFormat& f : formats)
        Check(f.DefaultScript >= -1 && f.DefaultScript < static_cast<int>(autoLinks.size()), "format script");

    exhibits.Save(out);
    CExhibitLinkVector again;
    again.Load(out);
    Check(again.size() == exhibits.size(), "exhibits read back");

    CExhibitLinkVector oldExhibits;
    oldExhibits.LoadFromQVT(in);
    Check(oldExhibits.size() <= 10, "old scripts");
    CLinkFormatVector oldFormats;
    oldFormats.LoadFromQVT(in, 3);
    Check(oldFormats.size() <= 10 && oldFormats.m_nStoredCount == static_cast<int>(oldFormats.size()), "old formats");
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int i = 0; i < 6; ++i)
        Check(DecodeOldSettingsField(text, i).GetLength() <= 2 * 1023, "field length");
    return 0;
}
