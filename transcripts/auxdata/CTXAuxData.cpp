/*
 * Holds what accompanies a transcript: names and titles, header and footer rows, four rich-text
 * documents, stationery, signatures and a theme. Loading a document moves embedded objects out of
 * its text into a shared list and leaves a placeholder for each one moved. InstantiateFields later
 * replaces print fields with current values and puts the objects back by counting placeholders, so
 * both passes depend on the same order. SetField cuts texts to fixed capacities. Signature
 * pictures are kept as TIFF bytes and decoded when first asked for.
 */
#include "transcripts/auxdata/CTXAuxData.h"

#include "foundation/text/TextHelpers.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/MsFormat.h"
#include "platform/win/Utf8.h"
#include "transcripts/auxdata/CRgsObject.h"
#include "transcripts/auxdata/IHdrFtr.h"
#include "transcripts/auxdata/IThemeCX.h"
#include "transcripts/auxdata/ThemeFileOps.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <strings.h>

namespace txaux {
// capacity counts a terminating zero, as for a char buffer: with 5, "abcd" passes whole and
// "abcde" is cut to at most 4 bytes. Zero is handled first because capacity - 1 would wrap to a
// huge number.
std::string Cut(const std::string& text, size_t capacity)
{
    if (capacity == 0)
        return std::string();
    if (text.size() < capacity)
        return text;
    return Utf8LeftBytes(text, capacity - 1);
}

namespace {
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char* const kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
} // namespace

// std::tm counts months from 0 and years from 1900: tm_mon 4, tm_mday 9 and tm_year 124 with '/'
// give 5/9/2024, without leading zeros.
std::string FormatNumericDate(const std::tm& date, char separator)
{
    return std::to_string(date.tm_mon + 1) + separator + std::to_string(date.tm_mday) + separator +
           std::to_string(date.tm_year + 1900);
}

std::string FormatTextDate(const std::tm& date, bool withWeekday)
{
    std::string out;
    // A weekday outside 0 to 6 is left out, and a month outside 0 to 11 falls back to January, so
    // that neither table is read past its ends. A full result looks like "Thursday, May 9, 2024".
    if (withWeekday && date.tm_wday >= 0 && date.tm_wday < 7)
        out = std::string(kWeekdays[date.tm_wday]) + ", ";
    const int month = date.tm_mon >= 0 && date.tm_mon < 12 ? date.tm_mon : 0;
    return out + kMonths[month] + " " + std::to_string(date.tm_mday) + ", " + std::to_string(date.tm_year + 1900);
}
} // namespace txaux

using txaux::Cut;

// ---------------------------------------------------------------------------------------------

void CTXHeader::CopyFrom(const CTXHeader& other)
{
    m_nValue = other.m_nValue;
    m_pszPassword = Cut(other.m_pszPassword, txaux::kPassword);
}

void SHdrFtr::Clear()
{
    for (int row = 0; row < 4; ++row) {
        m_pszLeft[static_cast<size_t>(row)].clear();
        m_pszCenter[static_cast<size_t>(row)].clear();
        m_pszRight[static_cast<size_t>(row)].clear();
    }
}

void SHdrFtr::SetRow(int row, const char* left, const char* center, const char* right)
{
    // A row outside 0 to 3 is ignored. Within the range a null text empties its cell, since
    // SetField takes null as empty.
    if (row < 0 || row > 3)
        return;
    const auto r = static_cast<size_t>(row);
    CTXAuxData::SetField(m_pszLeft[r], left, txaux::kHdrFtr);
    CTXAuxData::SetField(m_pszCenter[r], center, txaux::kHdrFtr);
    CTXAuxData::SetField(m_pszRight[r], right, txaux::kHdrFtr);
}

std::string SHdrFtr::Concatenate() const
{
    std::string out;
    for (size_t row = 0; row < 4; ++row)
        out += m_pszLeft[row] + m_pszCenter[row] + m_pszRight[row];
    return out;
}

namespace {
// Line n (1 for the first) of a text whose lines end in 0x0A; empty past the last.
std::string LineOf(const char* text, int n)
{
    if (!text)
        return std::string();
    const char* p = text;
    // Steps over n - 1 line ends: in "A\nB", n = 2 gives "B", and n = 3 finds no second line end
    // and gives an empty text.
    for (int i = 1; i < n; ++i) {
        p = std::strchr(p, '\n');
        if (!p)
            return std::string();
        ++p;
    }
    const char* end = std::strchr(p, '\n');
    return end ? std::string(p, end) : std::string(p);
}

bool StartsNoCase(const char* text, const char* prefix)
{
    return ::strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}
} // namespace

// Fills <PAGEHDR> and <PAGEFTR> from the first line of the plain texts, and numbered forms such as
// <PAGEHDR[3]> from that line, 1 to 9, of the page texts. The result stays within kHdrFtr - 1
// bytes.
std::string SHdrFtr::ReplacePrintFields(const char* text, const char* pageHeader, const char* pageFooter,
                                        const char* plainHeader, const char* plainFooter)
{
    constexpr size_t kMax = txaux::kHdrFtr - 1;
    std::string out;
    if (!text)
        return out;
    const char* p = text;
    while (*p && out.size() < kMax) {
        if (*p != '<') {
            out += *p++;
            continue;
        }
        const char* name = p + 1;
        const bool header = StartsNoCase(name, "PAGEHDR");
        const bool footer = !header && StartsNoCase(name, "PAGEFTR");
        if (!header && !footer) {
            ++p; // a "<" that starts neither field is dropped
            continue;
        }
        // Both names are seven characters long, so one offset serves for either.
        const char* after = name + 7;
        // The tests run left to right and stop at the terminating zero, so a text that ends inside
        // the brackets isn't read beyond its end.
        if (*after == '>') {
            const std::string value = LineOf(header ? plainHeader : plainFooter, 1);
            // A plain field is cut to the room left; a numbered one below goes in whole or not at
            // all.
            out += Utf8LeftBytes(value, kMax - out.size());
            p = after + 1;
        } else if (after[0] == '[' && after[1] >= '1' && after[1] <= '9' && after[2] == ']' && after[3] == '>') {
            const std::string value = LineOf(header ? pageHeader : pageFooter, after[1] - '0');
            if (value.size() <= kMax - out.size())
                out += value;
            p = after + 4;
        } else {
            // Only the "<" goes when the field is malformed, and the name is then copied as
            // ordinary text.
            ++p;
        }
    }
    return out;
}

void SHdrFtr::Instantiate(SHdrFtr& target, const char* pageHeader, const char* pageFooter) const
{
    const std::string plainHeader = LineOf(pageHeader, 1);
    const std::string plainFooter = LineOf(pageFooter, 1);
    // Built apart from target, so target may be this very object, or own the texts passed in,
    // without being changed while they are read.
    SHdrFtr result;
    for (size_t row = 0; row < 4; ++row) {
        result.m_pszLeft[row] =
            ReplacePrintFields(m_pszLeft[row].c_str(), pageHeader, pageFooter, plainHeader.c_str(), plainFooter.c_str());
        result.m_pszCenter[row] = ReplacePrintFields(m_pszCenter[row].c_str(), pageHeader, pageFooter,
                                                     plainHeader.c_str(), plainFooter.c_str());
        result.m_pszRight[row] = ReplacePrintFields(m_pszRight[row].c_str(), pageHeader, pageFooter,
                                                    plainHeader.c_str(), plainFooter.c_str());
    }
    target = std::move(result);
}

bool SStructItems::Add(std::unique_ptr<SStructureItem> item)
{
    // The list takes ownership and refuses null, so code that walks it through these methods'
    // additions meets no empty entry.
    if (!item)
        return false;
    m_ppItems.push_back(std::move(item));
    return true;
}

bool SStructItems::InsertAt(int index, std::unique_ptr<SStructureItem> item)
{
    // An index equal to the count appends. When the item is refused it is destroyed, because the
    // parameter already owns it.
    if (!item || index < 0 || index > GetCount())
        return false;
    m_ppItems.insert(m_ppItems.begin() + index, std::move(item));
    return true;
}

bool SPubExhibItems::Add(std::unique_ptr<SPubExhibitItem> item)
{
    if (!item)
        return false;
    m_ppItems.push_back(std::move(item));
    return true;
}

bool SPubExhibItems::InsertAt(int index, std::unique_ptr<SPubExhibitItem> item)
{
    // Same rule as for structure items: 0 up to and including the count is accepted.
    if (!item || index < 0 || index > GetCount())
        return false;
    m_ppItems.insert(m_ppItems.begin() + index, std::move(item));
    return true;
}

// Takes ownership of dib. Passing the handle already held must not free it, hence the comparison.
void COwnedDib::Reset(HDIB dib)
{
    if (m_dib && m_dib != dib)
        GlobalFree(m_dib);
    m_dib = dib;
}

bool COwnedDib::CopyFrom(HDIB dib)
{
    if (!dib) {
        Reset();
        return true;
    }
    // The copy is made before the old handle is freed, so the object can be given its own handle.
    // If copying fails the object ends up empty and the result is false, whereas a null input
    // empties it and succeeds.
    HDIB copy = static_cast<HDIB>(CopyHandle(dib));
    Reset(copy);
    return copy != nullptr;
}

void STxDocument::Clear()
{
    m_text.clear();
    m_nCapacity = 0;
    m_fileName.clear();
}

// ---------------------------------------------------------------------------------------------

CTXAuxData::CTXAuxData()
{
    // Reset also creates the signature records, which the signature methods expect to find in
    // their slots.
    Reset();
}

CTXAuxData::~CTXAuxData() = default;

void CTXAuxData::SetField(std::string& member, const char* text, size_t capacity)
{
    member = Cut(text ? std::string(text) : std::string(), capacity);
}

// Returns the data to the state of a new object. The clock in m_clock is not touched, so Today
// keeps its source of time.
void CTXAuxData::Reset()
{
    m_nPtxVersion = 22;
    m_pszTxTitle = "Transcript";
    for (std::string* s : {&m_pszVolume, &m_pszDocLevelNote, &m_pszWitness, &m_pszInterviewer, &m_pszDeposer,
                           &m_pszShortText1, &m_pszShortText2, &m_pszReporter, &m_pszCompany, &m_pszSplashText,
                           &m_pszPlaintiff, &m_pszDefendant, &m_pszCaseNum, &m_pszCaseName, &m_pszWitnessFirst,
                           &m_pszWitnessLast, &m_pszExpertType, &m_pszExpertSubtype, &m_pszCompany2,
                           &m_pszCompanyEmail, &m_pszCompanyFax, &m_pszCompanyPhone, &m_pszCompanyHomePage,
                           &m_pszCompanySchedulePage, &m_pszJobNum, &m_pszGroup11, &m_strThemeName,
                           &m_strThemeGuid, &m_strThemeGuid2, &m_strStoredThemeName, &m_strStoredThemeGuid,
                           &m_strStoredThemeGuid2})
        s->clear();
    m_nValueA = 1;
    m_nStatus = 0;
    m_nValueB = -1;
    m_nDate = 0;
    m_structItems.Clear();
    m_hdrFtr.Clear();
    m_bHdrFtrOn = true;
    m_bOptions.fill(false);
    m_bSplashTextPresent = false;
    m_nSplashTextLength = 0;
    m_guid.fill(0);
    m_entries.clear();
    m_dataBlock.clear();
    for (STxDocument* d : {&m_pszCoverPageRTF, &m_pszErrataSheetRTF, &m_pszWitnessCertificateRTF, &m_pszEmailTextRTF})
        d->Clear();
    m_textEntries.clear();
    m_pObjects.clear();
    ClearStationery();
    m_nPageCount = m_nFirstPage = m_nLastPage = 0;
    m_nBodyCrc = m_nEarlierBodyCrc = 0;
    m_nValueC = 0;
    m_header = CTXHeader();
    m_pTheme = nullptr;
    ClearSignatures();
}

void CTXAuxData::ClearSignatures()
{
    // The signed bit goes together with the signatures, so a <SIGNED?...> field yields nothing
    // afterwards.
    m_nStatus &= ~TXSTATUS_SIGNED;
    m_nSignatureCount = 0;
    m_nSignatureImageCount = 0;
    m_nCurrentSignature = -1;
    m_nSignatureValue = -1;
    // The slots get fresh records and are not left null, because SetSignatureImage and
    // GetSignatureImage dereference them directly.
    for (auto& s : m_signatures)
        s = std::make_unique<SSvxSignature>();
    for (auto& i : m_sigImages)
        i = std::make_unique<SSigImage>();
}

void CTXAuxData::SetSignatureCount(int count)
{
    // Clamping keeps loops that run to the count inside the slots; -3 becomes 0.
    m_nSignatureCount = std::clamp(count, 0, kSignatureSlots);
}

void CTXAuxData::SetSignatureImageCount(int count)
{
    m_nSignatureImageCount = std::clamp(count, 0, kSignatureSlots);
}

std::tm CTXAuxData::Today() const
{
    // m_clock, when set, supplies the time, so date fields can be made to follow a chosen moment.
    const std::time_t now = m_clock ? m_clock() : std::time(nullptr);
    std::tm out{};
    localtime_r(&now, &out);
    return out;
}

std::tm CTXAuxData::TranscriptDate() const
{
    // Zero stands for "no date" and gives today's. Otherwise the year is in the upper 16 bits, the
    // month in the next byte and the day in the lowest: 0x07E80509 is 9 May 2024, stored here as
    // tm_mday 9, tm_mon 4 and tm_year 124.
    if (m_nDate == 0)
        return Today();
    std::tm out{};
    out.tm_mday = m_nDate & 0xFF;
    out.tm_mon = ((m_nDate >> 8) & 0xFF) - 1;
    out.tm_year = static_cast<int16_t>((m_nDate >> 16) & 0xFFFF) - 1900;
    // Noon, with daylight saving left to mktime, keeps an hour's shift from moving the date to a
    // neighbouring day.
    out.tm_hour = 12;
    out.tm_isdst = -1;
    // mktime normalises what it is given, so it works on a copy: April 31 turns into May 1 there,
    // and only the weekday is taken back.
    std::tm probe = out;
    // The weekday comes from the calendar; a stored date out of range keeps its numbers.
    if (out.tm_mon >= 0 && out.tm_mon < 12 && out.tm_mday >= 1 && out.tm_mday <= 31 && mktime(&probe) != -1)
        out.tm_wday = probe.tm_wday;
    return out;
}

// ---- documents and objects ----------------------------------------------------------------

bool CTXAuxData::ReadFileInto(const char* path, STxDocument& doc, int32_t kind)
{
    // No path is a valid request that empties the document; a file that can't be read leaves doc
    // as it was and returns false.
    if (!path || !*path) {
        doc.Clear();
        return true;
    }
    std::string text;
    if (!txfiles::ReadWhole(path, text)) {
        CXLogPPErrorF("Failed to get pszData: %s\ttxaux CTXAuxData::ReadFileInto(const char*, ...)", path);
        return false;
    }
    // Only the part after the last separator of either kind is kept: "C:\a\b.rtf" is stored as
    // "b.rtf".
    std::string name(path);
    const size_t cut = name.find_last_of("/\\");
    if (cut != std::string::npos)
        name.erase(0, cut + 1);
    // Must come before the text is stored, since the document keeps placeholders and the objects
    // go to the list under this kind.
    ExtractObjects(text, kind);
    doc.m_text = std::move(text);
    // Length plus one marks a text as loaded and not widened; LoadDocument tests for exactly this.
    doc.m_nCapacity = doc.m_text.size() + 1;
    doc.m_fileName = Cut(name, txaux::kFileName);
    return true;
}

bool CTXAuxData::LoadDocument(const char* path, STxDocument& doc, int32_t kind, bool keepRtf)
{
    const bool exists = path && *path && txfiles::Exists(path);
    // Without a file, the text in memory is kept if it isn't empty, starts with a brace when
    // keepRtf asks for it, and has a capacity of just its length plus one. Otherwise the null path
    // below clears the document. An existing file is read anew each time.
    if (!exists && !doc.m_text.empty() && (!keepRtf || doc.m_text[0] == '{') &&
        doc.m_nCapacity == doc.m_text.size() + 1)
        return true;
    return ReadFileInto(exists ? path : nullptr, doc, kind);
}

bool CTXAuxData::LoadEmailText(const char* path)
{
    // A copy, because loading may rewrite m_fileName while the path is still in use.
    std::string chosen = path && *path ? std::string(path) : m_pszEmailTextRTF.m_fileName;
    return LoadDocument(chosen.c_str(), m_pszEmailTextRTF, TXDOC_EMAIL_TEXT, false);
}

// Moves object groups from text to the object list, numbering them from 0 in each call: "A{\object
// X}B" becomes "A{<OBJECT>}B", and "\object X" is stored as number 0. The braces of the
// placeholder keep the group in place for when the object returns. The result is the new length
// plus a terminator.
size_t CTXAuxData::ExtractObjects(std::string& text, int32_t kind)
{
    std::string result;
    result.reserve(text.size());
    int32_t number = 0;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const bool opens = text[i] == '{' && i + 1 < n && text[i + 1] == '\\' &&
                           (text.compare(i + 2, 6, "object") == 0 || text.compare(i + 2, 7, "picture") == 0);
        if (!opens) {
            result += text[i++];
            continue;
        }
        // Collect the group's inner text, counting nested braces; escaped braces do not count.
        std::string inner;
        inner.reserve(65536);
        size_t j = i + 1;
        int depth = 1;
        while (j < n) {
            const char c = text[j];
            // The backslash and the byte after it are taken as a pair. That also gets "\\}" right:
            // the second backslash is used up, so the brace really closes the group.
            if (c == '\\' && j + 1 < n) {
                inner += c;
                inner += text[j + 1];
                j += 2;
                continue;
            }
            if (c == '{')
                ++depth;
            else if (c == '}' && --depth == 0)
                break;
            // The brace that brings depth to 0 leaves the loop before this line, so inner has no
            // outer braces and j rests on the closing one; the steps below rely on that with j +
            // 1.
            inner += c;
            ++j;
        }
        if (depth != 0) {
            // A group the text never closes stays in the text as it stands.
            result.append(text, i, std::string::npos);
            break;
        }
        if (!AddObject(inner, kind, number)) {
            result.append(text, i, j + 1 - i);
        } else {
            // Counts only groups that were stored, so numbers and placeholders stay in step.
            ++number;
            result += "{<OBJECT>}";
        }
        i = j + 1;
    }
    text = std::move(result);
    return text.size() + 1;
}

bool CTXAuxData::AddObject(const std::string& data, int32_t kind, int32_t number)
{
    for (STxObject& o : m_pObjects) {
        // Kind and number together identify an object. Loading a document again replaces its data
        // and doesn't add a duplicate that FindObject would never reach.
        if (o.m_nKind == kind && o.m_nNumber == number) {
            o.m_data = data;
            o.m_nCodedLength = 0;
            return true;
        }
    }
    STxObject o;
    o.m_data = data;
    o.m_nKind = kind;
    o.m_nNumber = number;
    m_pObjects.push_back(std::move(o));
    return true;
}

const STxObject* CTXAuxData::FindObject(int32_t kind, int32_t number) const
{
    for (const STxObject& o : m_pObjects)
        if (o.m_nKind == kind && o.m_nNumber == number)
            return &o;
    return nullptr;
}

bool CTXAuxData::IsObjectLive(int index) const
{
    if (index < 0 || index >= GetObjectCount())
        return false;
    // An object counts as live while the thing it belongs to has content: its document's text, the
    // stationery, or the source bytes of the first signature picture. An unknown kind is not live.
    switch (m_pObjects[static_cast<size_t>(index)].m_nKind) {
    case TXDOC_COVER_PAGE:
        return !m_pszCoverPageRTF.m_text.empty();
    case TXDOC_ERRATA_SHEET:
        return !m_pszErrataSheetRTF.m_text.empty();
    case TXDOC_EMAIL_TEXT:
        return !m_pszEmailTextRTF.m_text.empty();
    case TXDOC_WITNESS_CERTIFICATE:
        return !m_pszWitnessCertificateRTF.m_text.empty();
    case TXDOC_STATIONERY:
        return m_stationery.m_nStorageKind != -1;
    case TXDOC_SIGNATURE:
        return !m_sigImages[0]->m_pSource.empty();
    default:
        return false;
    }
}

int CTXAuxData::CountLiveObjects() const
{
    int count = 0;
    for (int i = 0; i < GetObjectCount(); ++i)
        count += IsObjectLive(i) ? 1 : 0;
    return count;
}

// ---- print fields -------------------------------------------------------------------------

size_t CTXAuxData::InstantiateFields(std::string& text, size_t capacity, int32_t kind)
{
    // The kind of value also decides how much room a field must find before it is written.
    enum class Value { Text, NumericDate, TextDate, Conditional, Object };
    struct Field {
        const char* name;
        Value how;
        std::function<std::string(const CTXAuxData&)> value;
        int32_t bit = 0;
    };
    using A = const CTXAuxData&;
    // The functions take the object as an argument and copy today, because the table is built once
    // and serves later calls on other objects.
    auto today = [](A a) { return a.Today(); };
    // The closing ">" or "?" is part of each name, so "<COMPANYFAX>" can't match the row for
    // COMPANY and the order of rows is free. Names match in either case.
    static const std::vector<Field> fields = {
        {"CASENUM>", Value::Text, [](A a) { return a.m_pszCaseNum; }},
        {"CASENAME>", Value::Text, [](A a) { return a.m_pszCaseName; }},
        {"COMPANYEMAIL>", Value::Text, [](A a) { return a.m_pszCompanyEmail; }},
        {"COMPANYFAX>", Value::Text, [](A a) { return a.m_pszCompanyFax; }},
        {"COMPANYPHONE>", Value::Text, [](A a) { return a.m_pszCompanyPhone; }},
        {"COMPANYHOMEPAGE>", Value::Text, [](A a) { return a.m_pszCompanyHomePage; }},
        {"COMPANYSCHEDULEPAGE>", Value::Text, [](A a) { return a.m_pszCompanySchedulePage; }},
        {"COMPANY>", Value::Text, [](A a) { return a.m_pszCompany; }},
        {"DATETEXT>", Value::TextDate, [](A a) { return txaux::FormatTextDate(a.TranscriptDate(), false); }},
        {"DATECAPTEXT>", Value::TextDate,
         [today](A a) { return QVFC::UpperCase(txaux::FormatTextDate(today(a), false)); }},
        {"DATELONGTEXT>", Value::TextDate, [today](A a) { return txaux::FormatTextDate(today(a), true); }},
        {"DATECAPLONGTEXT>", Value::TextDate,
         [today](A a) { return QVFC::UpperCase(txaux::FormatTextDate(today(a), true)); }},
        {"DATE>", Value::NumericDate, [](A a) { return txaux::FormatNumericDate(a.TranscriptDate(), '/'); }},
        {"DEFENDANT>", Value::Text, [](A a) { return a.m_pszDefendant; }},
        {"PLAINTIFF>", Value::Text, [](A a) { return a.m_pszPlaintiff; }},
        {"DEPOSER>", Value::Text, [](A a) { return a.m_pszDeposer; }},
        {"INTERVIEWER>", Value::Text, [](A a) { return a.m_pszInterviewer; }},
        {"REPORTER>", Value::Text, [](A a) { return a.m_pszReporter; }},
        {"WITNESSFIRST>", Value::Text, [](A a) { return a.m_pszWitnessFirst; }},
        {"WITNESSLAST>", Value::Text, [](A a) { return a.m_pszWitnessLast; }},
        {"WITNESS>", Value::Text, [](A a) { return a.m_pszWitness; }},
        {"EXPERTTYPE>", Value::Text, [](A a) { return a.m_pszExpertType; }},
        {"EXPERTSUBTYPE>", Value::Text, [](A a) { return a.m_pszExpertSubtype; }},
        {"JOBNUM>", Value::Text, [](A a) { return a.m_pszJobNum; }},
        {"TITLE>", Value::Text, [](A a) { return a.m_pszTxTitle; }},
        {"VOLUME>", Value::Text, [](A a) { return a.m_pszVolume; }},
        {"PAGECOUNT>", Value::Text, [](A a) { return std::to_string(a.m_nPageCount); }},
        {"FIRSTPAGE>", Value::Text, [](A a) { return std::to_string(a.m_nFirstPage); }},
        {"LASTPAGE>", Value::Text, [](A a) { return std::to_string(a.m_nLastPage); }},
        {"TODAYTEXT>", Value::TextDate, [today](A a) { return txaux::FormatTextDate(today(a), false); }},
        {"TODAY>", Value::NumericDate, [today](A a) { return txaux::FormatNumericDate(today(a), '-'); }},
        {"NUMERICDASH>", Value::NumericDate, [today](A a) { return txaux::FormatNumericDate(today(a), '-'); }},
        {"NUMERICSLASH>", Value::NumericDate, [today](A a) { return txaux::FormatNumericDate(today(a), '/'); }},
        {"DRAFT?", Value::Conditional, nullptr, TXSTATUS_DRAFT},
        {"SEALED?", Value::Conditional, nullptr, TXSTATUS_SEALED},
        {"SIGNED?", Value::Conditional, nullptr, TXSTATUS_SIGNED},
        {"OBJECT>", Value::Object, nullptr},
    };

    std::string result;
    result.reserve(std::min(capacity, text.size() * 2 + 64));
    int32_t objectNumber = 0;
    size_t i = 0;
    const size_t n = text.size();
    bool stopped = false;
    // size stays below capacity whenever the body starts, so the subtraction that gives room can't
    // wrap. Reaching the limit drops the rest of the text.
    while (i < n && result.size() < capacity && !stopped) {
        if (text[i] != '<') {
            result += text[i++];
            continue;
        }
        const char* at = text.c_str() + i + 1;
        const Field* field = nullptr;
        for (const Field& f : fields)
            if (StartsNoCase(at, f.name)) {
                field = &f;
                break;
            }
        if (!field) {
            // A "<" that starts no field is kept, unlike in ReplacePrintFields, because rich text
            // may contain it as plain text.
            result += text[i++];
            continue;
        }
        const size_t room = capacity - result.size();
        size_t next = i + 1 + std::strlen(field->name);
        switch (field->how) {
        case Value::Text:
        case Value::NumericDate:
        case Value::TextDate: {
            const std::string value = field->value(*this);
            // Dates claim a fixed minimum of room even if they are shorter: with 8 bytes left,
            // "5/9/2024" would fit exactly but needs 10, so filling stops.
            const size_t needed = std::max(value.size(), field->how == Value::NumericDate ? size_t{10}
                                                         : field->how == Value::TextDate  ? size_t{32}
                                                                                          : size_t{0});
            if (needed > room) {
                // A break leaves only the switch; the flag is what ends the outer loop, and the
                // output then finishes before this field.
                stopped = true;
                break;
            }
            result += value;
            i = next;
            break;
        }
        case Value::Conditional: {
            // In "<DRAFT?copy>" the words between "?" and the first ">" appear if the status bit
            // is set and vanish if not. They are copied as they stand, so a field inside is not
            // filled. Without a ">" the part runs to the end of the text.
            size_t close = text.find('>', next);
            if (close == std::string::npos)
                close = n;
            const size_t length = close - next;
            if ((m_nStatus & field->bit) != 0) {
                if (length > room) {
                    stopped = true;
                    break;
                }
                result.append(text, next, length);
            }
            i = close < n ? close + 1 : n;
            break;
        }
        case Value::Object: {
            // The nth placeholder takes object n of this kind, counted from 0, which is the
            // numbering ExtractObjects gave. If that object isn't there, the output ends at this
            // point.
            const STxObject* object = FindObject(kind, objectNumber++);
            if (!object) {
                stopped = true;
                break;
            }
            // The limit grows with the object, so large pictures don't use up the room meant for
            // text. capacity is a local copy and the caller's value stays the same.
            capacity += object->m_data.size() + 1;
            result += object->m_data;
            i = next;
            break;
        }
        }
    }
    text = std::move(result);
    // The length without a terminator, whereas ExtractObjects counts one.
    return text.size();
}

// ---- signatures and pictures -------------------------------------------------------------------

namespace {
// The reading state that libtiff hands back to the callbacks below. It only points at the bytes,
// so their owner must outlive the open TIFF.
struct TiffMemory {
    const unsigned char* data;
    toff_t size;
    toff_t pos = 0;
};

tsize_t TiffRead(thandle_t h, tdata_t buffer, tsize_t size)
{
    auto* m = static_cast<TiffMemory*>(h);
    // At or past the end the result is 0, and a request that crosses the end gets just the bytes
    // that remain.
    if (size <= 0 || m->pos >= m->size)
        return 0;
    const toff_t n = std::min<toff_t>(static_cast<toff_t>(size), m->size - m->pos);
    std::memcpy(buffer, m->data + m->pos, n);
    m->pos += n;
    return static_cast<tsize_t>(n);
}
tsize_t TiffWrite(thandle_t, tdata_t, tsize_t) { return 0; }
toff_t TiffSeek(thandle_t h, toff_t offset, int whence)
{
    auto* m = static_cast<TiffMemory*>(h);
    toff_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? m->size : 0;
    const toff_t target = base + offset;
    // Offsets are unsigned, so a step back arrives as a huge number and the wrap is wanted: from
    // 100, -20 gives 80. Only for an offset below 2^63 does a smaller target mean overflow. A
    // target beyond the end is accepted, and TiffRead then returns 0.
    if (target < base && offset < (toff_t(1) << 63))
        return static_cast<toff_t>(-1);
    m->pos = target;
    return m->pos;
}
int TiffClose(thandle_t) { return 0; }
toff_t TiffSize(thandle_t h) { return static_cast<TiffMemory*>(h)->size; }
// Zero tells libtiff that the data can't be mapped, so it goes through TiffRead.
int TiffMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void TiffUnmap(thandle_t, tdata_t, toff_t) {}

int TiffError(TIFF*, void*, const char* module, const char* format, va_list args)
{
    CXLogPPErrorF("libtiff %s: %s\ttxaux CTXAuxData::GetSignatureImage(int)", module ? module : "",
                  FormatStringV(format, args).c_str());
    // A nonzero result tells libtiff the message is dealt with, so its global handler isn't called
    // as well.
    return 1;
}
int TiffWarning(TIFF*, void*, const char* module, const char* format, va_list args)
{
    // Checked first to spare the formatting when debug messages are not logged.
    if (!CXLogEnabled(CXLOG_DEBUG))
        return 1;
    CXLogPPDebugF("libtiff %s: %s\ttxaux CTXAuxData::GetSignatureImage(int)", module ? module : "",
                  FormatStringV(format, args).c_str());
    return 1;
}

// The TIFF in memory as a DIB of its size with 32-bit pixels; null when libtiff refuses it or
// it is larger than the cap.
HDIB DecodeTiff(const std::vector<unsigned char>& source, int32_t& width, int32_t& height)
{
    if (source.empty())
        return nullptr;
    TiffMemory memory{source.data(), source.size()};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options, TiffError, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, TiffWarning, nullptr);
    // Limits one allocation inside libtiff to 256 MiB; a damaged tag that asks for more makes the
    // call fail.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, 256 * 1024 * 1024);
    TIFF* tiff = TIFFClientOpenExt("sig", "rm", &memory, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize,
                                   TiffMap, TiffUnmap, options);
    // libtiff has taken over the settings when the open returns, so they can go whether it worked
    // or not.
    TIFFOpenOptionsFree(options);
    if (!tiff)
        return nullptr;
    // Closes the TIFF on every return below. It is declared after memory and so destroyed before
    // it, while the callbacks still have valid data.
    struct Closer {
        TIFF* t;
        ~Closer() { TIFFClose(t); }
    } closer{tiff};
    uint32_t w = 0, h = 0;
    // Both sides are checked against the cap before pixels is allocated from their product.
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h) || w == 0 ||
        h == 0 || w > txaux::kMaxSignatureSide || h > txaux::kMaxSignatureSide)
        return nullptr;
    char message[1024] = {};
    if (!TIFFRGBAImageOK(tiff, message)) {
        CXLogPPErrorF("libtiff: %s\ttxaux CTXAuxData::GetSignatureImage(int)", message);
        return nullptr;
    }
    std::vector<uint32_t> pixels;
    try {
        pixels.assign(static_cast<size_t>(w) * h, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // Bottom row first, as a DIB keeps its rows; each pixel's bytes are red, green, blue, alpha.
    if (!TIFFReadRGBAImageOriented(tiff, w, h, pixels.data(), ORIENTATION_BOTLEFT, 0))
        return nullptr;
    HDIB dib = CreateDIB(static_cast<int>(w), static_cast<int>(h), reinterpret_cast<const unsigned char*>(pixels.data()),
                         static_cast<unsigned long>(pixels.size() * 4));
    // width and height are written on success only; a failed decode leaves the caller's values
    // alone.
    if (dib) {
        width = static_cast<int32_t>(w);
        height = static_cast<int32_t>(h);
    }
    return dib;
}
} // namespace

HDIB CTXAuxData::GetSignatureImage(int index)
{
    if (index < 0 || index >= m_nSignatureImageCount)
        return nullptr;
    SSigImage& record = *m_sigImages[static_cast<size_t>(index)];
    // Decoded once, then served from the record, which keeps ownership: the caller must not free
    // the handle. A failed decode isn't remembered, so the next call tries again.
    if (!record.m_image.Get()) {
        int32_t width = 0, height = 0;
        HDIB dib = DecodeTiff(record.m_pSource, width, height);
        if (!dib)
            return nullptr;
        record.m_image.Reset(dib);
        record.m_nByteSize = static_cast<int32_t>(GlobalSize(dib));
        record.m_nWidth = width;
        record.m_nHeight = height;
    }
    return record.m_image.Get();
}

bool CTXAuxData::SetSignatureImage(int index, const unsigned char* source, size_t length, HDIB bitmap,
                                   int32_t width, int32_t height, int32_t value, int16_t a, int16_t b)
{
    // The whole slot range is allowed here, not just the images counted so far, because this call
    // can raise the count.
    if (index < 0 || index >= kSignatureSlots)
        return false;
    SSigImage& record = *m_sigImages[static_cast<size_t>(index)];
    // With a null source both ends are null, which empties the bytes without arithmetic on a null
    // pointer.
    record.m_pSource.assign(source, source ? source + length : source);
    // A null bitmap is accepted and empties the picture; GetSignatureImage then decodes the source
    // when asked.
    if (!record.m_image.CopyFrom(bitmap))
        return false;
    record.m_nByteSize = bitmap ? static_cast<int32_t>(GlobalSize(record.m_image.Get())) : 0;
    record.m_nWidth = width;
    record.m_nHeight = height;
    record.m_nValue = value;
    record.m_nA = a;
    record.m_nB = b;
    record.m_nKind = 0;
    // The count covers the highest slot used: setting slot 2 first makes it 3, with slots 0 and 1
    // present but still empty.
    if (index >= m_nSignatureImageCount)
        m_nSignatureImageCount = index + 1;
    return true;
}

bool CTXAuxData::SetStationeryImage(HDIB bitmap)
{
    // The old picture is freed before the copy, so bitmap must be a handle of the caller's own and
    // not the one GetStationeryImage returned.
    ClearStationery();
    if (!bitmap || !m_stationery.m_image.CopyFrom(bitmap))
        return false;
    // Storage kind 0 is a picture, 1 is raw bytes and -1 is none. It is set after the copy worked,
    // so a failure leaves "none".
    m_stationery.m_nStorageKind = 0;
    m_stationery.m_nSize = static_cast<int32_t>(GlobalSize(m_stationery.m_image.Get()));
    return true;
}

bool CTXAuxData::SetStationeryBytes(const unsigned char* bytes, size_t length)
{
    ClearStationery();
    if (!bytes)
        return false;
    m_stationery.m_bytes.assign(bytes, bytes + length);
    m_stationery.m_nStorageKind = 1;
    m_stationery.m_nSize = static_cast<int32_t>(length);
    return true;
}

void CTXAuxData::ClearStationery()
{
    m_stationery.m_image.Reset();
    m_stationery.m_bytes.clear();
    m_stationery.m_nSize = 0;
    m_stationery.m_nStorageKind = -1;
}

HDIB CTXAuxData::GetStationeryImage() const
{
    // Null unless a picture is stored; the handle stays owned by this object. GetStationeryBytes
    // does the same for raw bytes.
    return m_stationery.m_nStorageKind == 0 ? m_stationery.m_image.Get() : nullptr;
}

const std::vector<unsigned char>* CTXAuxData::GetStationeryBytes() const
{
    return m_stationery.m_nStorageKind == 1 ? &m_stationery.m_bytes : nullptr;
}

// Copies the counted signatures and their pictures slot by slot and tells whether there was
// anything to copy. The records are filled before the counts of the target are set, so its slots
// are addressed while its own count may still be lower.
bool CopySignatureData(CTXAuxData& from, CTXAuxData& to)
{
    using namespace txaux;
    bool copied = false;
    for (int i = 0; i < from.GetSignatureCount(); ++i) {
        const SSvxSignature& s = from.GetSignature(i);
        SSvxSignature& t = to.GetSignature(i);
        t.m_nA = s.m_nA;
        t.m_nB = s.m_nB;
        t.m_pszSignerID = Cut(s.m_pszSignerID, kSignerId);
        t.m_pszSignerNum = Cut(s.m_pszSignerNum, kSignerId);
        t.m_pszSignedBy = Cut(s.m_pszSignedBy, kPerson);
        t.m_pszNotaryLoc = Cut(s.m_pszNotaryLoc, kNotaryLoc);
        t.m_pszSignedFor = Cut(s.m_pszSignedFor, kPerson);
        t.m_pSigData = s.m_pSigData;
        t.m_eight = s.m_eight;
        t.m_nValue = s.m_nValue;
        t.m_nC = s.m_nC;
        copied = true;
    }
    to.m_nSignatureValue = from.m_nSignatureValue;
    to.SetSignatureCount(from.GetSignatureCount());
    for (int i = 0; i < from.GetSignatureImageCount(); ++i) {
        SSigImage& s = from.GetSigImageRecord(i);
        SSigImage& t = to.GetSigImageRecord(i);
        t.m_pSource = s.m_pSource;
        // A failed copy leaves the target's picture empty and the loop goes on. The source bytes
        // are already there, so GetSignatureImage can decode the picture again.
        if (!t.m_image.CopyFrom(s.m_image.Get()))
            CXLogPPErrorF("Failed to get pSigTo->m_pSigData: %d\ttxaux CopySignatureData(CTXAuxData*, CTXAuxData*)",
                          ENOMEM);
        t.m_nByteSize = s.m_nByteSize;
        t.m_nWidth = s.m_nWidth;
        t.m_nHeight = s.m_nHeight;
        t.m_nValue = s.m_nValue;
        t.m_nA = s.m_nA;
        t.m_nB = s.m_nB;
        t.m_nKind = s.m_nKind;
        copied = true;
    }
    to.SetSignatureImageCount(from.GetSignatureImageCount());
    return copied;
}

// ---- other members -------------------------------------------------------------------------

void CTXAuxData::SetSplashText(const char* text)
{
    SetField(m_pszSplashText, text, txaux::kSplashText);
    // Length and flag follow the text after cutting, not the argument, so they agree with what is
    // stored.
    m_nSplashTextLength = m_pszSplashText.size();
    m_bSplashTextPresent = m_nSplashTextLength != 0;
}

void CTXAuxData::SplitWitnessName()
{
    if (m_pszWitnessLast.empty() && !m_pszTxTitle.empty()) {
        // The title "Doe, Jane, Volume 2" gives last name "Doe" and first name "Jane"; what
        // follows the second comma is ignored. Without a comma, find returns npos and the whole
        // title becomes the last name.
        const size_t comma = m_pszTxTitle.find(',');
        m_pszWitnessLast = QVFC::TrimmedBlanks(m_pszTxTitle.substr(0, comma));
        if (m_pszWitnessFirst.empty() && comma != std::string::npos) {
            const size_t second = m_pszTxTitle.find(',', comma + 1);
            m_pszWitnessFirst = QVFC::TrimmedBlanks(
                m_pszTxTitle.substr(comma + 1, second == std::string::npos ? std::string::npos : second - comma - 1));
        }
    }
    // Reset sets the title to "Transcript", which the step above would take for a name.
    if (::strcasecmp(m_pszWitnessLast.c_str(), "transcript") == 0)
        m_pszWitnessLast.clear();
    // With both names empty, m_pszWitness keeps whatever it holds; otherwise it is rebuilt as
    // "last, first" and all three are cut to kPerson.
    if (!m_pszWitnessLast.empty() || !m_pszWitnessFirst.empty()) {
        const std::string last = QVFC::TrimmedBlanks(m_pszWitnessLast);
        const std::string first = QVFC::TrimmedBlanks(m_pszWitnessFirst);
        SetField(m_pszWitness, QVFC::TrimmedBlanks(last + ", " + first).c_str(), txaux::kPerson);
        SetField(m_pszWitnessLast, last.c_str(), txaux::kPerson);
        SetField(m_pszWitnessFirst, first.c_str(), txaux::kPerson);
    }
}

void CTXAuxData::SetTheme(IThemeCX* theme)
{
    if (theme)
        theme->ToAuxData(*this, false);
    else
        AttachTheme(nullptr);
}

CThemeCX* CTXAuxData::GetTheme() const
{
    return m_pTheme ? &m_pTheme->GetThemeCX() : nullptr;
}

// Fills the fields of the target with values and objects of this object: InstantiateFields runs on
// this and is only handed the target's texts. With the target being this object the fields are
// replaced in place and are gone afterwards.
void CTXAuxData::InstantiateFieldsInto(CTXAuxData& target, const IHdrFtr* hdrFtr)
{
    // Each document has room for this object's document and 2048 bytes of filled fields.
    STxDocument CTXAuxData::*const documents[] = {&CTXAuxData::m_pszCoverPageRTF, &CTXAuxData::m_pszErrataSheetRTF,
                                                  &CTXAuxData::m_pszWitnessCertificateRTF,
                                                  &CTXAuxData::m_pszEmailTextRTF};
    const int32_t kinds[] = {TXDOC_COVER_PAGE, TXDOC_ERRATA_SHEET, TXDOC_WITNESS_CERTIFICATE, TXDOC_EMAIL_TEXT};
    // 2049 is the 2048 bytes for filled fields plus a terminator; a larger capacity already in the
    // target is kept.
    for (STxDocument CTXAuxData::*doc : documents)
        (target.*doc).m_nCapacity = std::max((target.*doc).m_nCapacity, (this->*doc).m_text.size() + 2049);
    if (&target != this) {
        target.m_hdrFtr = m_hdrFtr;
        target.m_pszDocLevelNote = m_pszDocLevelNote;
        target.m_pszSplashText = m_pszSplashText;
        target.m_nSplashTextLength = m_nSplashTextLength;
        for (STxDocument CTXAuxData::*doc : documents) {
            // Saved first, because assigning the document overwrites the capacity just computed
            // with the source's.
            const size_t capacity = (target.*doc).m_nCapacity;
            target.*doc = this->*doc;
            (target.*doc).m_nCapacity = capacity;
        }
        target.m_pszJobNum = m_pszJobNum;
    }
    for (int row = 0; row < 4; ++row) {
        const size_t r = static_cast<size_t>(row);
        // Rows given by hdrFtr replace the ones copied above, and must be set before their fields
        // are filled.
        if (hdrFtr)
            target.m_hdrFtr.SetRow(row, hdrFtr->GetLeft(row).c_str(), hdrFtr->GetCenter(row).c_str(),
                                   hdrFtr->GetRight(row).c_str());
        for (std::string* text : {&target.m_hdrFtr.m_pszLeft[r], &target.m_hdrFtr.m_pszCenter[r],
                                  &target.m_hdrFtr.m_pszRight[r]})
            InstantiateFields(*text, 127, 0);
    }
    InstantiateFields(target.m_pszDocLevelNote, 4000, 0);
    target.m_nSplashTextLength = InstantiateFields(target.m_pszSplashText, 511, 0);
    for (size_t i = 0; i < 4; ++i) {
        STxDocument& doc = target.*documents[i];
        // One less than the capacity leaves space for the terminator.
        InstantiateFields(doc.m_text, doc.m_nCapacity - 1, kinds[i]);
    }
}

size_t CTXAuxData::GetEmailText(std::string& text)
{
    // Works on the caller's copy, so the stored document keeps its fields and can be filled again
    // later with newer values.
    text = m_pszEmailTextRTF.m_text;
    if (m_pTheme) {
        // A theme's text takes precedence over this object's own; if the theme has none in memory,
        // EnsureEmailTextFile provides the object to read from.
        CRtfRgsObject& email = m_pTheme->GetEmailText().GetText().empty() ? m_pTheme->EnsureEmailTextFile()
                                                                          : m_pTheme->GetEmailText();
        text = email.GetText();
    }
    // The lower bound of 2049 matters only for an empty text, where size plus 2048 would be one
    // short of it.
    return InstantiateFields(text, std::max<size_t>(text.size() + 2048, 2049), TXDOC_EMAIL_TEXT);
}
