#pragma once
// The converter of a Kestrin 5.0x project into a new 7.0 database: it writes the new project's
// link file, creates the database beside it, opens the old project through its link file and
// copies the old tables stage by stage, each stage in one transaction on the new database, then
// stores the case's id counters. After every stage the window is told of one more step.
#include "kestrinconverter/convert/CKestrinConverterBase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace KestrinConv {

class CKestrin50xConverter : public CKestrinConverterBase {
public:
    // The search group every transcript of group 1 also joins in 7.0 ("All Discovery").
    static constexpr uint32_t kAllDiscoveryGroup = 4;
    // The 5.0x entry type that 7.0 numbers 6.
    static constexpr uint32_t kOldEntryType = 4, kNewEntryType = 6;

    explicit CKestrin50xConverter(IConversionStepSink* window);
    ~CKestrin50xConverter() override;

    // target: where the new project's link file goes; source: the old project's link file.
    // True when every stage succeeded.
    bool Run(const std::string& target, const std::string& source);

    // Stages 1 to 14 and 16; each answers false only when its 7.0 table cannot be opened for
    // the case, one of its SELECTs fails or its transaction cannot be committed.
    bool ConvertUsers();
    bool ConvertSearchGroups();
    bool ConvertIssues();
    bool ConvertFolders();
    bool ConvertTranscripts();
    bool ConvertSearchGroupMembers();
    bool ConvertOfflineDocs();
    bool ConvertAnnotations();
    bool ConvertSearchGroupSettings();
    bool ConvertReports();
    bool ConvertIssueLists();
    bool ConvertResults();
    bool ConvertTOCEntries();
    bool ConvertIssueSettings();
    bool WriteNextIds();
    // A report's user list from the 5.0x text ("ann;bob;"): empty means every converted user.
    bool SetReportUsers(const std::string& userList, uint32_t reportId);

    // The names a 5.0x user-list text holds: each ended by ';' (an empty one too); what follows
    // the last ';' is no name.
    static std::vector<std::string> SplitUserList(const std::string& text);
    // A transcript point: the page's low 16 bits, the line's low 8 bits, the column.
    static uint32_t TranscriptPoint(uint32_t page, uint32_t line, uint32_t column);

    using SCounters = SSharedCounters;
    const SCounters& GetCounters() const { return m_counters; }
    const std::vector<std::string>& GetUserNames() const { return m_userNames; }

private:
    std::vector<std::string> m_userNames;
    SCounters m_counters;
};

} // namespace KestrinConv
