// The driver of the 5.0x conversion and its id counters.
#include "kestrinconverter/convert/CKestrin50xConverter.h"

#include <algorithm>

namespace KestrinConv {

CKestrin50xConverter::CKestrin50xConverter(IConversionStepSink* window)
    : CKestrinConverterBase(window, "5.0x", CKestrinDatabase::kVersion50)
{
}

CKestrin50xConverter::~CKestrin50xConverter() = default;

bool CKestrin50xConverter::Run(const std::string& target, const std::string& source)
{
    // A second run on the same object must not inherit names or counters from the first.
    m_userNames.clear();
    m_counters = {};
    using Self = CKestrin50xConverter;
    std::vector<Stage> stages;
    // The order counts: ConvertUsers gathers the names that ConvertReports gives to a report with
    // an empty user list.
    for (bool (Self::*stage)() : {&Self::ConvertUsers, &Self::ConvertSearchGroups, &Self::ConvertIssues,
                                  &Self::ConvertFolders, &Self::ConvertTranscripts, &Self::ConvertSearchGroupMembers,
                                  &Self::ConvertOfflineDocs, &Self::ConvertAnnotations,
                                  &Self::ConvertSearchGroupSettings, &Self::ConvertReports, &Self::ConvertIssueLists,
                                  &Self::ConvertResults, &Self::ConvertTOCEntries, &Self::ConvertIssueSettings})
        stages.push_back([this, stage] { return (this->*stage)(); });
    stages.push_back(ConvertNothing);
    // Comes last because it stores the counters that the stages before it have raised.
    stages.push_back([this] { return WriteNextIds(); });
    return RunStages(target, source, stages);
}

bool CKestrin50xConverter::WriteNextIds()
{
    return WriteCounters([&](CNextIdsRow& row) {
        FillSharedCounters(m_counters, row);
        // The 5.0x layout has no tables for these four, so no stage counted ids for them and they
        // get a fixed value.
        row.dwPubExhibit = row.dwPubExhibitFile = row.dwBundle = row.dwOfflinePubExhibit = 20;
        // The report stage drew user-list ids from this counter: they stay drawn.
        row.dwUserList = std::max<uint32_t>(row.dwUserList, 20);
    });
}

std::vector<std::string> CKestrin50xConverter::SplitUserList(const std::string& text)
{
    std::vector<std::string> names;
    size_t start = 0;
    // "ann;bob;" is cut at 3 and 7 into "ann" and "bob"; the search from 8 then finds nothing.
    // "ann;bob" yields "ann" alone.
    for (size_t at = text.find(';'); at != std::string::npos; at = text.find(';', start)) {
        names.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    return names;
}

uint32_t CKestrin50xConverter::TranscriptPoint(uint32_t page, uint32_t line, uint32_t column)
{
    return (page & 0xFFFFu) << 16 | (line & 0xFFu) << 8 | (column & 0xFFu);
}

uint32_t Run50xConversion(const ConversionPaths* paths, uint32_t, IConversionStepSink* window)
{
    if (!paths)
        return 1;
    // The paths arrive source first, while Run takes the target first.
    const std::string source = (*paths)[0];
    const std::string target = (*paths)[1];
    CKestrin50xConverter converter(window);
    return converter.Run(target, source) ? 0 : 1;
}

} // namespace KestrinConv
