/*
 * Turns the rows of a load file into import records, resolving the files they name to ones that
 * open. Begin has to come first, as it clears the lists, the error state and the remembered paths
 * and sets the key rule. ProcessRow then either closes the current record and starts another, or
 * adds the row's file to the last one. A row error marks the document through m_bInError, and
 * EndDocument drops it. Since ProcessRow closes a document only when the next one starts, the last
 * needs its own EndDocument call. Rows that start a key fact are read separately and open no file.
 */
#include "wizard/loadfile/CLoadFileContentProcessor.h"

#include "wizard/loadfile/CKeyfactImportData.h"
#include "wizard/loadfile/CLoadFileConstants.h"
#include "wizard/loadfile/LoadFileHandle.h"

#include "foundation/text/LString.h"
#include "kestrindb/services/CustPropDefInfo.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/AsciiText.h"
#include "platform/win/CaseBlindPath.h"
#include "platform/win/PathMap.h"
#include "platform/win/Utf8.h"
#include "platform/win/Windows1252.h"
#include "platform/win/XOSPath.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <unordered_map>

namespace fs = std::filesystem;
using QVFC::LString;
namespace P = LoadFileProps;

namespace {

// Trims the blank character alone, so a tab stays; a text of nothing but blanks gives an empty
// string.
std::string TrimBlanks(const std::string& text)
{
    const size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos)
        return std::string();
    return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

// One date column and where its value goes. The name must be the LoadFileProps constant itself,
// since InitRowProperties finds the entry by comparing addresses; message and log each hold one
// %s, which takes the cell's text as it came in.
struct DateTarget {
    const char* name;
    int kind;
    const char* message;
    const char* log;
};

// The dated facts a column can carry, with their failure texts.
const DateTarget kDateTargets[] = {
    {P::kDateAccessed, CDataImportData::DateAccessed, "Access Date; String = %s",
     "Access Date conversion error; offending string: %s"},
    {P::kDateCreated, CDataImportData::DateCreated, "Create Date; String = %s",
     "Create Date conversion error; offending string:g %s"},
    {P::kDateModified, CDataImportData::DateModified, "Modify Date; String = %s",
     "Modify Date conversion error; offending string: %s"},
    {P::kDatePrinted, CDataImportData::DatePrinted, "Printed Date; String = %s",
     "Printed Date conversion error; offending string: %s"},
    {P::kDateReceived, CDataImportData::DateReceived, "Received Date; String = %s",
     "Received Date conversion error; offending string: %s"},
    {P::kDateSent, CDataImportData::DateSent, "Sent Date; String = %s",
     "Seng Date conversion error; offending string: %s"},
};

// The property constant whose text the column's name is, found in one look-up, so that a row's
// fields are told apart by the constants' addresses; null for any other name.
const char* PropertyOf(const std::string& name)
{
    // Built once, on the first call. An inline constant has one address in the whole program, so a
    // pointer returned here can be compared with the same constant anywhere, and the views used as
    // keys stay valid.
    static const std::unordered_map<std::string_view, const char*> known = [] {
        std::unordered_map<std::string_view, const char*> properties;
        for (const char* property :
             {P::kBatesNumber, P::kBatesStart, P::kBatesEnd, P::kTitle, P::kType, P::kAuthor, P::kTo, P::kRecipient,
              P::kCC, P::kBCC, P::kCustodian, P::kDate, P::kDateAccessed, P::kDateCreated, P::kDateModified,
              P::kDatePrinted, P::kDateReceived, P::kDateSent, P::kFilePath, P::kFileName, P::kFilePathAndName,
              P::kDataGroups, P::kDocLevelIssues, P::kDocLevelNotes, P::kDocLevelNotesAuthorsShown,
              P::kDocLevelNotesAuthors, P::kDossaneDocumentGuid, P::kNewDoc})
            properties.emplace(property, property); // the first of equal texts, as the chain's order has it
        return properties;
    }();
    const auto found = known.find(name);
    return found == known.end() ? nullptr : found->second;
}

// ASCII is also valid UTF-8, so the first test only spares the second one.
bool IsUtf8(const std::string& text)
{
    return IsAsciiText(text) || IsValidUtf8(text);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Looks at exactly two characters, so letters after the "m" do not matter; a text that ends before
// the second one gives false.
bool IsAmPm(const std::string& text, size_t at)
{
    // The letters strchr("aApP", c) finds, its terminator included.
    const auto first = [](char c) { return c == 'a' || c == 'A' || c == 'p' || c == 'P' || c == '\0'; };
    return at + 1 < text.size() && first(text[at]) && (text[at + 1] == 'm' || text[at + 1] == 'M');
}

// Whether the text writes a time of day: somewhere a digit followed by ":" and two digits, or by
// AM or PM with at most one white-space character between (the search of
// "(\d{1,2})(\s?([aApP][mM])|((:\d{2}){1,2})\s?([aApP][mM])?)", without a regular expression
// engine's cost on every date of a load file).
bool WritesTimeOfDay(const std::string& text)
{
    // In "1/2/2020 10:30" the digit that answers is the 0 of "10", with ":30" after it. "1/2/2020"
    // has no such digit and runs through to false.
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t next = i + 1;
        // A digit followed by a digit or by the end starts none of the three forms.
        if (!IsDigit(text[i]) || next == text.size() || IsDigit(text[next]))
            continue;
        if (next + 2 < text.size() && text[next] == ':' && IsDigit(text[next + 1]) && IsDigit(text[next + 2]))
            return true;
        if (IsAmPm(text, next))
            return true;
        // The cast keeps bytes of 128 and above from reaching isspace as negative values, for
        // which its behaviour is undefined. "5 pm" is found here.
        if (next < text.size() && std::isspace(static_cast<unsigned char>(text[next])) && IsAmPm(text, next + 1))
            return true;
    }
    return false;
}

// Splits a load file's relative path at either separator into components that stay below the
// folder it is taken from; false when ".." would climb out of it.
bool RelativeComponents(const std::string& path, std::vector<std::string>& components)
{
    // The components act as a stack: "a\..\b.pdf" pushes a, pops it and leaves b.pdf, while
    // "a\..\..\b.pdf" finds nothing left to pop and fails.
    components.clear();
    size_t start = 0;
    // After the last part start is one past the size, which ends the loop; a trailing separator
    // gives one more, empty part, which is passed over.
    while (start <= path.size()) {
        size_t end = path.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (components.empty())
                return false;
            components.pop_back();
        } else {
            components.push_back(part);
        }
    }
    // An empty path, or one whose parts cancel out such as "a\..", names no file and fails too.
    return !components.empty();
}

std::string Joined(const std::string& folder, const std::vector<std::string>& components)
{
    std::string path = folder;
    for (const auto& part : components) {
        if (!path.empty() && path.back() != '/')
            path += '/';
        path += part;
    }
    return path;
}

// Whether the path is absolute and already in its lexically normal form: no empty, "." or ".."
// component (the form the base folder and the joined components have).
bool IsPlainAbsolute(const std::string& path)
{
    // "/data/a.pdf" passes, while "/data/" fails on the empty part after its last slash. AddFile
    // normalises a path through the file system library only when this test fails.
    if (path.empty() || path[0] != '/')
        return false;
    for (size_t start = 1; start <= path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string_view part(path.data() + start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

// Bounded: a load file naming a new file on every row keeps no list of them all.
constexpr size_t kRemembered = 4096;

// The regular file at path, or one whose name differs only in letter case. Most rows name
// their file as it is written, which one open answers. A path found in this run is not opened
// again: rows that name the same file are checked once (a path not found is tried each time).
bool OpensAt(const std::string& path, std::string& opened, std::unordered_map<std::string, std::string>& found)
{
    if (path.empty())
        return false;
    // The key is the path as it was asked for, the value the one that opened, which can differ
    // from it in letter case.
    if (const auto known = found.find(path); known != found.end()) {
        opened = known->second;
        return true;
    }
    std::string at;
    if (LoadFileHandle::Opens(path))
        at = path;
    else if (!FindPathCaseBlind(path, at) || !LoadFileHandle::Opens(at))
        return false;
    // The map is emptied whole when it is full; a path forgotten this way is simply opened again
    // when it is next named.
    if (found.size() >= kRemembered)
        found.clear();
    found.emplace(path, at);
    opened = std::move(at);
    return true;
}

} // namespace

void CLoadFileContentProcessor::Begin(const std::string& loadFilePath, const std::string& keyColumn, int rule,
                                      std::vector<CDataImportData>* records, std::vector<std::string>* errors,
                                      bool keyFacts)
{
    m_bKeyFacts = keyFacts;
    m_pRecords = records;
    if (m_pRecords)
        m_pRecords->clear();
    m_nRule = rule;
    // Under rule 0 the key column is dropped, and IsNewDocument takes an empty key column to mean
    // that every row is a document.
    m_strKeyColumn = rule == 0 ? std::string() : keyColumn;
    // Rule 2 compares each key with the one before, so the last key of an earlier run must not be
    // left to meet this run's first row.
    m_strLastKey = kNoKey;
    m_nRow = 0;
    m_bInError = false;
    m_strError.clear();
    m_pErrors = errors;
    if (m_pErrors)
        m_pErrors->clear();
    // Both maps have to go with the run: what m_givenFound holds depends on the base folder, so an
    // entry from another load file could stand for a different file.
    m_opened.clear();
    m_givenFound.clear();
    if (keyFacts) {
        // For key facts the path is kept as given, without being cut to its folder.
        m_strBaseFolder = loadFilePath;
        return;
    }
    std::string osPath;
    if (!XOSPath(loadFilePath, osPath) || osPath.empty()) {
        CXLogPPWarnF("Error splitting Load File path. Error code %d.", 22);
        return;
    }
    // Made absolute and normal here, so that paths joined to it pass IsPlainAbsolute. An osPath of
    // "/data/vol1/../load.dat" gives "/data/load.dat", whose parent with the slash added below is
    // "/data/".
    const fs::path folder = fs::absolute(fs::path(osPath)).lexically_normal().parent_path();
    m_strBaseFolder = folder.string();
    if (m_strBaseFolder.empty() || m_strBaseFolder.back() != '/')
        m_strBaseFolder += '/';
}

bool CLoadFileContentProcessor::ProcessRow(int rowNumber, const LoadFileRow& row, const std::list<unsigned long>& groups,
                                           const std::string& qualifier, const std::string& subfieldDelim, bool ocr,
                                           unsigned long navCategory)
{
    m_nRow = rowNumber;
    // Most rows are UTF-8 throughout and are taken as they are; a copy converts the others.
    LoadFileRow converted;
    // One field that is not UTF-8 has the whole row copied, but ConvertWin1252 leaves the valid
    // fields of that copy unchanged.
    if (!std::all_of(row.begin(), row.end(), [](const auto& field) { return IsUtf8(field.value); })) {
        converted = row;
        for (auto& field : converted)
            ConvertWin1252(field.value);
    }
    // An empty copy means that none was needed; a row without fields also ends up here as itself.
    const LoadFileRow& taken = converted.empty() ? row : converted;
    if (IsNewDocument(taken)) {
        // Has to come before InitRowProperties, which clears m_bInError and appends a record:
        // after that, the failed document could no longer be recognised, nor found at the end of
        // the list.
        EndDocument();
        return InitRowProperties(taken, groups, qualifier, subfieldDelim, ocr, navCategory);
    }
    return AddRowProperties(taken);
}

// Decides by the raw cell, before StripQuotes. It remembers the key under rule 2, so it may be
// asked only once for each row.
bool CLoadFileContentProcessor::IsNewDocument(const LoadFileRow& row)
{
    if (m_strKeyColumn.empty())
        return true;
    const CLoadFileContentProperty* key = nullptr;
    for (const auto& field : row)
        if (field.name == m_strKeyColumn) {
            key = &field;
            break;
        }
    // A row that lacks the key column cannot be tied to the one before and stands as a document of
    // its own.
    if (!key)
        return true;
    if (m_nRule == 1)
        return !key->value.empty();
    if (m_nRule == 2) {
        // The keys A, A, B, A start a document at the first, third and fourth row: only the row
        // directly before counts, not the earlier ones.
        if (key->value == m_strLastKey)
            return false;
        m_strLastKey = key->value;
        return true;
    }
    return true;
}

// Remembers the look-up by column position, as the names mostly repeat from row to row. The stored
// name is compared each time, so a column that changes its name, or a new load file, is looked up
// afresh without clearing the list.
const char* CLoadFileContentProcessor::TargetOf(size_t column, const std::string& name)
{
    if (column >= m_columnTargets.size())
        m_columnTargets.resize(column + 1); // an empty name, which is no property
    auto& [known, target] = m_columnTargets[column];
    if (known != name) {
        known = name;
        target = PropertyOf(name);
    }
    return target;
}

// Runs once for each document. m_bInError stays set after the removal until InitRowProperties
// clears it, so a second call before that would take the preceding record as well.
void CLoadFileContentProcessor::EndDocument()
{
    if (m_bKeyFacts || !m_pRecords)
        return;
    // Tested only when the document has no error yet, so that a file that failed to open is not
    // reported a second time as a missing one.
    if (!m_bInError && !m_pRecords->empty() && m_pRecords->back().GetFileNames().empty()) {
        m_strError = "Error attempting to add content with no files.";
        ReportRowError();
    }
    if (m_bInError && !m_pRecords->empty())
        m_pRecords->pop_back();
}

// Expects m_strError to be filled in already. The document is marked even when there is no list to
// take the text.
void CLoadFileContentProcessor::ReportRowError()
{
    m_bInError = true;
    if (m_pErrors)
        m_pErrors->push_back(LString::Formatted("Error row %d: %s", m_nRow, m_strError.c_str()));
}

// Without a source of definitions, or when Get fails, the record simply has none, and
// InitRowProperties then passes over the values of custom columns.
void CLoadFileContentProcessor::AttachCustomPropertyDefs(CDataImportData& record)
{
    if (!m_pCustPropDefs)
        return;
    std::shared_ptr<ICustPropDefCollection> defs;
    if (m_pCustPropDefs->Get(defs))
        record.SetCustPropDefs(defs);
}

// Needs definitions that are not null. The texts and codes come back as parallel lists; a text
// without a code gets 0, which the callers word as a warning, since only 2 makes an error.
void CLoadFileContentProcessor::InsertCustomValue(ICustPropDefCollection* defs, const CLoadFileContentProperty& field,
                                                  const std::string& value, RowMessages& messages)
{
    std::vector<CString> texts;
    std::vector<int> codes;
    defs->InsertValue(field.custPropId, 0, CString(field.name), CString(value), texts, codes);
    for (size_t i = 0; i < texts.size(); ++i)
        messages.emplace_back(texts[i].GetString(), i < codes.size() ? codes[i] : 0);
}

bool CLoadFileContentProcessor::InitRowProperties(const LoadFileRow& row, const std::list<unsigned long>& groups,
                                                  const std::string& qualifier, const std::string& subfieldDelim,
                                                  bool ocr, unsigned long navCategory)
{
    CXLogPPDebug("CLoadFileContentProcessor::InitRowProperties(...)");
    if (!m_pRecords)
        return false;
    // The record is appended before anything is read. On a later failure it stays last in the
    // list, where EndDocument finds and removes it.
    m_pRecords->emplace_back();
    CDataImportData& record = m_pRecords->back();
    AttachCustomPropertyDefs(record);
    if (m_bKeyFacts) {
        // The key fact must be attached first: InitRowPropertiesKeyfacts fetches it from the
        // record and gives up when there is none.
        record.KeyfactImportData(new CKeyfactImportData);
        return InitRowPropertiesKeyfacts(record, row, groups, qualifier, subfieldDelim);
    }

    m_bInError = false;
    m_strError.clear();
    if (!groups.empty())
        record.SetGroupIds(groups);
    std::string folder, name, fullPath;
    // The two dates go to the notes of the row, and stay at zero when it has no such column.
    COleDateTime created(0.0), modified(0.0);
    std::list<std::string> notes, notesAndAuthors;
    RowMessages messages;
    for (const auto& field : row) {
        std::string value = field.value;
        // The quotes go before the test for empty, so a cell holding just "" is passed over like
        // an empty one.
        StripQuotes(value);
        if (value.empty())
            continue;
        // The column's position is the field's distance from the row's first element, which holds
        // because the row is stored contiguously.
        const char* const target = TargetOf(static_cast<size_t>(&field - row.data()), field.name);
        // An unknown column has a null target, which equals no entry's name, so dated stays null
        // as well.
        const DateTarget* dated = nullptr;
        for (const auto& candidate : kDateTargets)
            if (target == candidate.name)
                dated = &candidate;
        if (target == P::kBatesNumber) {
            // Splits at the first dash: "ABC001-ABC009" gives the start ABC001 and the end ABC009.
            // A value without a dash sets the start and leaves the end alone.
            const size_t dash = value.find('-');
            if (dash == std::string::npos) {
                record.SetBatesStart(value);
            } else {
                record.SetBatesStart(TrimBlanks(value.substr(0, dash)));
                record.SetBatesEnd(value.substr(dash + 1));
            }
        } else if (target == P::kBatesStart) {
            record.SetBatesStart(value);
        } else if (target == P::kBatesEnd) {
            record.SetBatesEnd(value);
        } else if (target == P::kTitle) {
            record.SetTitle(value, false);
        } else if (target == P::kType) {
            record.SetType(value);
        } else if (target == P::kAuthor) {
            record.SetAuthor(value);
        } else if (target == P::kTo || target == P::kRecipient) {
            record.SetTo(value);
        } else if (target == P::kCC) {
            record.SetCC(value);
        } else if (target == P::kBCC) {
            record.SetBCC(value);
        } else if (target == P::kCustodian) {
            record.SetCustodian(value);
        } else if (target == P::kDate) {
            COleDateTime date;
            bool timeGiven = false;
            if (ParseLoadFileDate(value, date, timeGiven)) {
                record.SetDate(date);
                record.SetIsDatesTimeSet(timeGiven);
            } else {
                // Messages wait until the whole row is read, because they name the file and its
                // column may still follow. They quote the cell as it came in, quotes included.
                messages.emplace_back(LString::Formatted("Date; String = %s", field.value.c_str()), 2);
                CXLogPPInfoF("Date conversion error; offending string: %s", field.value.c_str());
            }
        } else if (dated) {
            COleDateTime date;
            bool timeGiven = false;
            if (ParseLoadFileDate(value, date, timeGiven)) {
                record.AddItemDate(dated->kind, date, timeGiven);
            } else {
                messages.emplace_back(LString::Formatted(dated->message, field.value.c_str()), 2);
                CXLogPPInfoF(dated->log, field.value.c_str());
            }
            if (dated->kind == CDataImportData::DateCreated)
                created = date;
            else if (dated->kind == CDataImportData::DateModified)
                modified = date;
        } else if (target == P::kFilePath) {
            folder = value;
        } else if (target == P::kFileName) {
            name = value;
        } else if (target == P::kFilePathAndName) {
            // The rewriting has to come first, as AddFile reads the result as an ordinary path.
            ConvertIproPath(value);
            fullPath = value;
        } else if (target == P::kDataGroups) {
            record.AddItemGroups(SplitSubfields(value, qualifier, subfieldDelim));
        } else if (target == P::kDocLevelIssues) {
            record.AddItemIssues(SplitSubfields(value, qualifier, subfieldDelim));
        } else if (target == P::kDocLevelNotes) {
            // Spliced onto the end, so that several columns with this target add up instead of
            // replacing one another.
            notes.splice(notes.end(), SplitSubfields(value, qualifier, subfieldDelim));
        } else if (target == P::kDocLevelNotesAuthorsShown || target == P::kDocLevelNotesAuthors) {
            notesAndAuthors.splice(notesAndAuthors.end(), SplitSubfields(value, qualifier, subfieldDelim));
        } else if (target == P::kDossaneDocumentGuid) {
            record.SetDsxDocGUID(value);
        } else if (field.custPropId != 0) {
            // Reached only when the column's name is none of the properties above, so a built-in
            // name wins over a custom property id.
            if (ICustPropDefCollection* defs = record.GetCustPropDefs())
                InsertCustomValue(defs, field, value, messages);
        } else if (target == P::kNewDoc) {
        } else {
            // Goes to the log and the record, but not to the run's error list, and does not fail
            // the row.
            const std::string text =
                LString::Formatted("Field %s does not map to a known property", field.name.c_str());
            CXLogPPWarn(text.c_str());
            record.AddItemError(text);
        }
    }
    // Only the messages below need this name: "docs\a.pdf" gives "a.pdf". AddFile ignores it
    // whenever the full path is filled.
    if (name.empty() && !fullPath.empty()) {
        const size_t slash = fullPath.find_last_of("\\/");
        name = slash == std::string::npos ? fullPath : fullPath.substr(slash + 1);
    }
    // Neither kind sets m_bInError, so a document with a bad date is still imported and just
    // carries the line.
    for (const auto& [text, kind] : messages) {
        const std::string line =
            kind == 2 ? LString::Formatted("Error row %d: The file named %s contains invalid data for the field %s", m_nRow,
                                           name.c_str(), text.c_str())
                      : LString::Formatted("Warning row %d: The file named %s %s", m_nRow, name.c_str(), text.c_str());
        record.AddItemError(line);
        if (m_pErrors)
            m_pErrors->push_back(line);
    }
    // Added after the loop, because the created and modified dates may stand in columns to the
    // right of the notes.
    for (const auto& note : notes)
        record.AddItemNoteData(note, std::string(), created, modified);
    // The pieces alternate between note and author: N1, Ann, N2, Bob gives two notes. The
    // reference to the note stays valid while the iterator moves on, as list elements do not move.
    for (auto it = notesAndAuthors.begin(); it != notesAndAuthors.end();) {
        const std::string& note = *it++;
        if (it == notesAndAuthors.end())
            break; // a last note without its author
        record.AddItemNoteData(note, *it++, created, modified);
    }
    record.SetOCR(ocr);
    if (navCategory != 0)
        record.SetNavCatID(navCategory);

    // On success fullPath comes back as the absolute path of the file that opened, which the title
    // below is taken from. On failure the error is already reported.
    if (!AddFile("initializing", fullPath, folder, name))
        return false;
    if (record.GetTitle().empty()) {
        // Only the last extension goes: "/data/docs/a.b.pdf" gives the title "a.b". The flag is
        // true for a title made this way and false for one read from a column.
        const std::string stem = fs::path(fullPath).stem().string();
        if (stem.empty()) {
            m_strError = LString::Formatted("Unable to set title using filename %s when %s data", fullPath.c_str(),
                                            "initializing");
            ReportRowError();
            return false;
        }
        record.SetTitle(stem, true);
    }
    return true;
}

// Takes only the file from a further row; the document's other properties remain those of its
// first row.
bool CLoadFileContentProcessor::AddRowProperties(const LoadFileRow& row)
{
    CXLogPPDebug("CLoadFileContentProcessor::AddRowProperties(...)");
    // Once a document has failed, its further rows are refused, each with an error of its own,
    // until the next document starts.
    if (m_bInError) {
        m_strError = "Attempt to append to data when in error.";
        ReportRowError();
        return false;
    }
    // These columns are passed over in silence. Here names are compared by their text, not by
    // address as in InitRowProperties.
    static const char* const kIgnored[] = {P::kBatesNumber, P::kBatesStart, P::kBatesEnd, P::kTitle, P::kType,
                                           P::kAuthor,      P::kTo,         P::kRecipient, P::kDate, P::kCC,
                                           P::kBCC,         P::kNewDoc};
    std::string folder, name, fullPath;
    for (const auto& field : row) {
        std::string value = field.value;
        StripQuotes(value);
        if (field.name == P::kFilePath) {
            folder = value;
        } else if (field.name == P::kFileName) {
            name = value;
        } else if (field.name == P::kFilePathAndName) {
            ConvertIproPath(value);
            fullPath = value;
        } else {
            bool known = false;
            for (const char* ignored : kIgnored)
                known = known || field.name == ignored;
            if (!known)
                CXLogPPWarnF("Field %s does not map to a known property", field.name.c_str());
        }
    }
    return AddFile("adding to", fullPath, folder, name);
}

bool CLoadFileContentProcessor::AddFile(const std::string& context, std::string& fullPath, std::string folder,
                                        const std::string& name)
{
    // A full path wins over folder and name. Without one, "docs" and "a.pdf" are joined to
    // "docs\a.pdf"; an empty folder adds no separator, which would make the path look rooted.
    if (fullPath.empty()) {
        if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
            folder += '\\';
        fullPath = folder + name;
    }
    if (fullPath.empty()) {
        m_strError = LString::Formatted("No filename specified %s when %s data", fullPath.c_str(), context.c_str());
        ReportRowError();
        return false;
    }
    ConvertWin1252(fullPath);
    // A text found once in this run stands for the same file on later rows, as a path found does
    // (OpensAt): its ways below are not taken again.
    if (const auto known = m_givenFound.find(fullPath); known != m_givenFound.end()) {
        fullPath = known->second;
        if (m_pRecords && !m_pRecords->empty())
            m_pRecords->back().AddFileName(fullPath);
        return true;
    }
    // Kept because fullPath is overwritten below, while the error text and the key of m_givenFound
    // need the path as the row gave it.
    const std::string given = fullPath;
    std::string opened;
    // a. An absolute path: POSIX, or a Windows drive or share through the path map. A relative
    // path is never taken against the working directory.
    const bool rooted = given[0] == '\\' || given[0] == '/';
    // "\docs\a.pdf" is rooted but neither a drive nor a share, so it may still be found below the
    // load file's folder; "C:\a.pdf" and "\\srv\a.pdf" may not.
    const bool driveOrShare = (given.size() >= 2 && given[1] == ':') || given.rfind("\\\\", 0) == 0;
    const bool posixAbsolute = given[0] == '/';
    // Only a rooted path or a drive's can map to a file or be taken as it is: the map is not
    // asked about the others (most rows name a path below the load file's folder).
    bool found = false;
    if (rooted || (given.size() >= 2 && given[1] == ':')) {
        std::string mapped;
        const PathMapStatus status = PathMap::Process().Map(given, mapped);
        // A result with the status Posix counts only for a path that itself begins with "/"; a
        // mapped one counts either way, and both must open.
        found = (status == PathMapStatus::Mapped || (status == PathMapStatus::Posix && posixAbsolute)) &&
                OpensAt(mapped, opened, m_opened);
    }
    // b. Below the load file's folder, one leading backslash removed.
    std::vector<std::string>& components = m_components; // kept from row to row, as its room is
    const bool belowBase = !m_strBaseFolder.empty() && !driveOrShare && !posixAbsolute;
    if (!found && belowBase) {
        // With the base folder "/data/", "\vol1\a.pdf" is read as "vol1\a.pdf" and tried as
        // "/data/vol1/a.pdf".
        const std::string relative = given[0] == '\\' ? given.substr(1) : given;
        found = RelativeComponents(relative, components) && OpensAt(Joined(m_strBaseFolder, components), opened, m_opened);
    }
    // c. A path that begins with the name of the load file's own folder, taken from its parent.
    if (!found && belowBase && !rooted) {
        // With the base folder "/data/load/", "load\docs\a.pdf" was tried above as
        // "/data/load/load/docs/a.pdf". Here its first part equals the folder's name and is
        // dropped, which gives "/data/load/docs/a.pdf".
        std::string base = m_strBaseFolder;
        while (base.size() > 1 && base.back() == '/')
            base.pop_back();
        const std::string last = base.substr(base.find_last_of('/') + 1);
        const size_t cut = given.find_first_of("\\/");
        const std::string first = given.substr(0, cut);
        // The name must match in letter case, and a separator must follow it, as the bare folder
        // name leaves no file. A base folder of "/" has no name and is ruled out by the first
        // test.
        if (!last.empty() && first == last && cut != std::string::npos &&
            RelativeComponents(given.substr(cut + 1), components))
            found = OpensAt(Joined(base, components), opened, m_opened);
    }
    if (!found) {
        // A path that failed is not remembered, so a later row that names it searches again.
        m_strError = LString::Formatted("Unable to open file %s when %s data", given.c_str(), context.c_str());
        ReportRowError();
        return false;
    }
    if (IsPlainAbsolute(opened)) {
        fullPath = opened;
    } else {
        // The error code keeps fs::absolute from throwing; if it fails, the path that opened is
        // used as it is.
        std::error_code ec;
        const fs::path absolute = fs::absolute(fs::path(opened), ec).lexically_normal();
        fullPath = ec ? opened : absolute.string();
    }
    if (m_givenFound.size() >= kRemembered)
        m_givenFound.clear();
    m_givenFound.emplace(given, fullPath);
    // The list may still be empty: under rule 1 a first row with an empty key reaches this point
    // without a record.
    if (m_pRecords && !m_pRecords->empty())
        m_pRecords->back().AddFileName(fullPath);
    return true;
}

bool CLoadFileContentProcessor::InitRowPropertiesKeyfacts(CDataImportData& record, const LoadFileRow& row,
                                                          const std::list<unsigned long>& groups, const std::string&,
                                                          const std::string&)
{
    // Comes from InitRowProperties, which attaches an empty key fact just before the call.
    CKeyfactImportData* keyfact = record.KeyfactImportData();
    if (!keyfact) {
        CXLogPPError("The CDataImportData object has not been properly initialized.");
        return false;
    }
    m_bInError = false;
    m_strError.clear();
    if (!groups.empty())
        record.SetGroupIds(groups);
    std::vector<std::shared_ptr<CKeyfactImportData::PropertyName>> names;
    CKeyfactImportData::LoadKeyfactPropertyNames(names);
    RowMessages messages;
    for (const auto& field : row) {
        std::string value = field.value;
        StripQuotes(value);
        if (value.empty())
            continue;
        // Tested before the names, unlike in InitRowProperties, and with the key fact's own
        // definitions rather than the record's. Without definitions the value is passed over.
        if (field.custPropId != 0) {
            if (ICustPropDefCollection* defs = keyfact->CustomPropertyDefinitions())
                InsertCustomValue(defs, field, value, messages);
            continue;
        }
        const CKeyfactImportData::PropertyName* known = nullptr;
        for (const auto& entry : names)
            if (entry->second == field.name)
                known = entry.get();
        if (!known) {
            CXLogPPWarnF("Field %s does not map to a known property", field.name.c_str());
            continue;
        }
        std::string ignored;
        // SetProperty's own text is not used. A cut text and an unreadable date both become a
        // message of kind 2, and the rest of the row is still read.
        if (!keyfact->SetProperty(known->first, value, ignored))
            messages.emplace_back(LString::Formatted("%s; Data = %s", field.name.c_str(), value.c_str()), 2);
    }
    if (keyfact->IsTitleSupplied()) {
        if (keyfact->EndDate().GetStatus() == COleDateTime::valid &&
            keyfact->StartDate().GetStatus() != COleDateTime::valid)
            messages.emplace_back("End date set with no start date", 1);
    } else {
        // A key fact without a title is taken off the record, but the record stays in the list
        // with its error line. The keyfact pointer must not be used after this.
        record.KeyfactImportData(nullptr);
        messages.emplace_back(LString::Formatted("%s; Data = %s", "Title", "Missing"), 2);
    }
    for (const auto& [text, kind] : messages) {
        const std::string line = kind == 2
                                     ? LString::Formatted("Error row %d:invalid data for the field  %s", m_nRow, text.c_str())
                                     : LString::Formatted("Warning row %d: %s", m_nRow, text.c_str());
        record.AddItemError(line);
        if (m_pErrors)
            m_pErrors->push_back(line);
        CXLogPPInfo(line.c_str());
    }
    // Data errors do not make the call fail: they are in the messages, and EndDocument removes no
    // record in a key-fact run.
    return true;
}

// Text that is already UTF-8 stays as it is, so converting twice does no harm. A lone byte 0xE9,
// which is not valid UTF-8, becomes the two bytes of "é".
void CLoadFileContentProcessor::ConvertWin1252(std::string& text)
{
    if (!IsUtf8(text))
        text = Windows1252ToUtf8(text);
}

// Takes off one outer pair and leaves quotes inside alone. The size test keeps a text of a single
// quote character from being taken for a pair.
void CLoadFileContentProcessor::StripQuotes(std::string& text)
{
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
}

std::list<std::string> CLoadFileContentProcessor::SplitSubfields(const std::string& value, const std::string& qualifier,
                                                                 const std::string& subfieldDelim)
{
    std::list<std::string> pieces;
    // With a quote and ";" the separator is ";" in quotes. The value's outer quotes are already
    // gone, so a";"b splits into a and b. If both parts are empty there is nothing to search for,
    // and the loop below would never advance.
    const std::string separator = qualifier + subfieldDelim + qualifier;
    if (separator.empty())
        return pieces;
    // A quote goes in after the first "|" of "|"|", then blanks inside qualifiers go: written
    // straight into one buffer with the separator that ends the last piece.
    const size_t odd = value.find("|\"|");
    const bool oneChar = qualifier.size() == 1;
    // Room for the whole value, the one quote that may be added and the final separator, so take
    // never writes past the end.
    std::string copy(value.size() + 1 + separator.size(), '\0');
    size_t length = 0;
    bool outside = true;
    const auto take = [&](char c) {
        // With the outer quotes stripped, the text between two qualifiers is the delimiter's
        // surroundings: a" ; "b c becomes a";"b c, which now matches the separator, while the
        // blank in "b c" is kept.
        if (oneChar && c == qualifier[0]) {
            copy[length++] = c;
            outside = !outside;
        } else if (outside || (c != '\t' && c != ' ')) {
            copy[length++] = c;
        }
    };
    for (size_t i = 0; i < value.size(); ++i) {
        take(value[i]);
        if (i == odd)
            take('"');
    }
    // Cuts off the unused room and ends the last piece like the others: "x;y" with the delimiter
    // ";" becomes "x;y;" and gives x and y. A value that itself ends in the separator gives an
    // empty last piece.
    copy.replace(length, std::string::npos, separator);
    size_t start = 0;
    for (size_t at; (at = copy.find(separator, start)) != std::string::npos; start = at + separator.size())
        pieces.emplace_back(copy, start, at - start);
    return pieces;
}

// Keeps what lies between the first and last ";": "@VOL;docs;a.pdf;2" becomes "docs\a.pdf". Text
// without a leading "@" or without a ";" is left unchanged.
void CLoadFileContentProcessor::ConvertIproPath(std::string& text)
{
    if (text.empty() || text[0] != '@')
        return;
    const size_t first = text.find(';');
    if (first == std::string::npos)
        return;
    const size_t last = text.rfind(';');
    // With a single ";" the length wraps round to the largest value, so substr takes everything
    // after it: "@VOL;a.pdf" gives "a.pdf".
    std::string inner = text.substr(first + 1, last - first - 1);
    for (char& c : inner)
        if (c == ';')
            c = '\\';
    text = inner;
}

// Returns whether a date was read; timeGiven is set in either case.
bool CLoadFileContentProcessor::ParseLoadFileDate(const std::string& text, COleDateTime& date, bool& timeGiven)
{
    if (text.empty()) {
        // An empty text is no failure: it gives a date marked invalid and returns true.
        date = COleDateTime(0.0);
        date.SetStatus(COleDateTime::invalid);
        timeGiven = false;
        return true;
    }
    // "timeGiven" is whether the text reads with its date dropped. A text that reads whole reads
    // so too, which spares most dates a second reading.
    if (!date.ParseDateTime(text.c_str())) {
        COleDateTime probe;
        // A text that reads as a time alone has no date and fails; only when that reading fails
        // too is the date part tried by itself.
        timeGiven = probe.ParseDateTime(text.c_str(), VAR_TIMEVALUEONLY);
        return !timeGiven && date.ParseDateTime(text.c_str(), VAR_DATEVALUEONLY);
    }
    timeGiven = true;
    // A date without a time is moved to noon, yet timeGiven stays true for it, since the text did
    // read whole.
    if (!WritesTimeOfDay(text)) {
        // Noon: half a day later for dates after the epoch, and further from it before.
        const double value = date.GetDate();
        // In an OLE date the fraction is the time of day whatever the sign, so noon on day 45000
        // is 45000.5 and noon on day -2 is -2.5. Adding 0.5 to -2 would give -1.5, which is noon
        // of the next day.
        date = COleDateTime(value < 0 ? value - 0.5 : value + 0.5);
    }
    return true;
}
