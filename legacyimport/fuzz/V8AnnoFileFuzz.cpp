// A version 8 annotation file: any bytes read without fault, every text comes out UTF-8, and the
// file compacts and reads again into the same records: written and read again, nothing of a
// record that was not deleted changes.
#include "legacyimport/v8/LAnnoFile.h"
#include "legacyimport/v8/V8File.h"
#include "platform/fuzzsupport/FuzzSupport.h"
#include "platform/win/Utf8.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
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

// A record's fields but where it lies and its second date (never read back: a read record's
// second date is the time it was read), of the records not deleted, in their order.
std::vector<std::string> Kept(QVFC::LAnnoFile& file)
{
    std::vector<QVFC::SV8Annotation> annotations;
    std::vector<QVFC::SV8IssueMark> marks;
    file.GetAnnotations(annotations);
    file.GetIssueMarks(marks);
    std::vector<std::string> kept;
    auto join = [](std::initializer_list<std::string> fields) {
        std::string out;
        for (const std::string& f : fields)
            out += std::to_string(f.size()) + ":" + f + "|";
        return out;
    };
    // A month or day of 0 in a damaged file makes a date before 1970, whose written text reads
    // back in 1970: a date is compared as the reader reads its written text.
    auto date = [](const QVFC::LDate& d) {
        return std::string(QVFC::ParseV8Date(d.Format("%Y%m%d%H%M%S").c_str()).Format("%Y%m%d%H%M%S"));
    };
    // A note's closing line break is not read back (nor is one a note cut by the end of the
    // file ends with).
    auto note = [](std::string text) {
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return text;
    };
    for (const auto& a : annotations) {
        if (a.m_deleted)
            continue;
        std::string numbers;
        for (int32_t v : a.m_p)
            numbers += std::to_string(v) + ",";
        for (int32_t v : a.m_v)
            numbers += std::to_string(v) + ",";
        for (int32_t v : a.m_i)
            numbers += std::to_string(v) + ",";
        kept.push_back("A" + join({std::to_string(a.m_transcript), std::to_string(a.m_number), a.m_guid, a.m_user,
                                   date(a.m_date), note(a.m_note), a.m_a, numbers, a.m_pr ? "1" : "0"}));
    }
    for (const auto& m : marks)
        if (!m.m_deleted)
            kept.push_back("M" + join({std::to_string(m.m_transcript), m.m_guid, std::to_string(m.m_q), date(m.m_date),
                                       std::to_string(m.m_i), m.m_user}));
    return kept;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::InputFile("7.ano", data, size);
    QVFC::LAnnoFile file(path);
    Check(file);
    const std::vector<std::string> before = Kept(file);
    if (!file.Compact())
        std::abort();
    Check(file);
    const std::vector<std::string> after = Kept(file);
    if (after != before) {
        std::string detail = std::to_string(before.size()) + " records kept, " + std::to_string(after.size()) + " read";
        for (size_t i = 0; i < std::min(before.size(), after.size()); ++i)
            if (before[i] != after[i]) {
                detail += "\n  was " + before[i] + "\n  now " + after[i];
                break;
            }
        fuzzsupport::Fail("the compacted file reads other records than were kept", detail);
    }
    return 0;
}
