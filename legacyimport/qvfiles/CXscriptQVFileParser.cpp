/*
 * Builds the transcript list with a small state machine: outside a record, inside one, or inside
 * its comment block. A record joins the list at its opening tag and is filled in place through
 * m_pRecord, so one cut off by the end of the file is still listed with what was read. Later steps
 * match and import transcripts from these records.
 */
#include "legacyimport/qvfiles/CXscriptQVFileParser.h"

#include <cstdlib>

namespace {

const char* const kStepText = "Importing Transcript Data";

bool StartsWith(const std::string& line, const char* prefix) { return line.rfind(prefix, 0) == 0; }

int32_t Number(const std::string& line)
{
    const auto value = CAbstractQVFileParser::GetValue(line);
    // A line without a value and a value that does not start with a number both give 0.
    return value ? static_cast<int32_t>(std::strtol(value->c_str(), nullptr, 10)) : 0;
}

} // namespace

CXscriptQVFileParser::CXscriptQVFileParser(CKestrinDB* database, IProgressCX* com, IProgressCXMimic* plain)
    : CAbstractQVFileParser(database, com, plain)
{
}

int CXscriptQVFileParser::ParseFile(const std::string& path, QVFileTranscriptList& list)
{
    if (!Open(path))
        return eFileOpenError;
    m_nRecords = CountRecords('t');
    // Cleared only after the file has opened, so a failed open leaves the caller's list as it was.
    list.clear();
    m_pList = &list;
    m_bInRecord = false;
    m_bInComments = false;
    m_pRecord = nullptr;
    const int result = Parse();
    m_pList = nullptr;
    m_pRecord = nullptr;
    return result;
}

int CXscriptQVFileParser::ParseLine(const std::string& line)
{
    if (!m_bInRecord) {
        if (!IsContinuation() && StartsWith(line, "\\{=t")) {
            Step(0, kStepText);
            auto record = std::make_unique<QVFileTranscriptData>();
            // The list owns the record through a unique_ptr, so this pointer stays good when the
            // vector grows.
            m_pRecord = record.get();
            m_pList->push_back(std::move(record));
            m_bInRecord = true;
            m_bInComments = false;
        }
        return 0;
    }
    if (IsContinuation()) {
        // The rest of a long comment line belongs to the description; of anything else, to nothing.
        if (m_bInComments)
            m_pRecord->m_strDescription += line;
        return 0;
    }
    // Inside a comment block only its own closing tag is looked for, so a record's closing tag
    // there does not end the record.
    if (!m_bInComments) {
        if (StartsWith(line, "\\{=c")) {
            m_bInComments = true;
            return 0;
        }
        if (StartsWith(line, "\\}=t")) {
            m_bInRecord = false;
            m_pRecord = nullptr;
            Step(m_nRecords > 0 ? GetWeight() / m_nRecords : 0, kStepText);
            return 0;
        }
    } else if (StartsWith(line, "\\}=c")) {
        m_bInComments = false;
        return 0;
    }
    if (StartsWith(line, "\\i")) {
        m_pRecord->m_nNumber = Number(line);
    } else if (StartsWith(line, "\\f")) {
        m_pRecord->m_nFirstPage = Number(line);
    } else if (StartsWith(line, "\\l")) {
        m_pRecord->m_nLinesPerPage = Number(line);
    } else if (StartsWith(line, "\\n")) {
        // The length is tested before the third character is read; a name tag without the equals
        // sign leaves the name alone.
        if (line.size() >= 3 && line[2] == '=')
            m_pRecord->m_strName = line.substr(3);
    } else if (StartsWith(line, "\\d")) {
        const auto value = GetValue(line);
        // Only a value of 14 characters is parsed for date and time. Another length, such as the 8
        // of 20010305, gives today's date and leaves the time alone; no value changes neither.
        if (value && value->size() == 14) {
            int time = 0;
            m_pRecord->m_nDate = ParseDate(*value, &time).Get();
            m_pRecord->m_nTime = static_cast<uint16_t>(time);
        } else if (value) {
            m_pRecord->m_nDate = GetToday().Get();
        }
    } else if (m_bInComments) {
        // Plain text is added as it stands, with no line break between lines. A doubled backslash
        // marks text that starts with one, so \\server is added as \server; other lines starting
        // with a backslash are left out.
        if (line.empty() || line[0] != '\\')
            m_pRecord->m_strDescription += line;
        else if (StartsWith(line, "\\\\"))
            m_pRecord->m_strDescription += line.substr(1);
    }
    return 0;
}
