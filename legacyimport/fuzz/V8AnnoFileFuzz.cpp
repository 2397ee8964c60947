// A version 8 annotation file: any bytes read without fault, every text comes out UTF-8, and the
// file compacts and reads again.
#include "legacyimport/v8/LAnnoFile.h"
#include "platform/fuzzsupport/FuzzSupport.h"
#include "platform/win/Utf8.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

void Check(QVFC::LAnnoFile& file)
{
    std::vector<QVFC::SV8Annotation> annotations;
    std::vector<QVFC::SV8IssueMark> marks;
    file.GetAnnotations(annotations);
    file.GetIssueMarks(marks);
    for (const auto& a : annotations)
        if (!IsValidUtf8(a.m_note) || !IsValidUtf8(a.m_user) || !IsValidUtf8(a.m_guid) || !IsValidUtf8(a.m_a) ||
            a.m_transcript != 7)
            std::abort();
    for (const auto& m : marks)
        if (!IsValidUtf8(m.m_user) || !IsValidUtf8(m.m_guid) || m.m_transcript != 7)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzzsupport::ScratchFolder() + "/7.ano";
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
    QVFC::LAnnoFile file(path);
    Check(file);
    if (!file.Compact())
        std::abort();
    Check(file);
    return 0;
}
