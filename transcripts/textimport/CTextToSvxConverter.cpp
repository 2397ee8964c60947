/*
 * Turns a text transcript into pages written to an output file. The options must be set before a
 * run, which then checks the input for warnings, prepares a pre-parser and pulls lines from it one
 * by one. Lines collect in a chain until one carries the end-of-page flag; the chain then becomes
 * a page and is written. Problems met by the pre-parser come back through a static callback, where
 * they are logged, answered by default or shown to the user, who may cancel. Output, progress
 * display and leftover lines are cleaned up on failure as well.
 */
#include "transcripts/textimport/CTextToSvxConverter.h"
#include "fileutil/files/XErrHandler.h"
#include "fileutil/files/XFile.h"
#include "foundation/transcript/CNumberedLine.h"
#include "foundation/transcript/CTranscriptPage.h"
#include "platform/devkitcx/CCXLogger.h"
#include "foundation/settings/CWindowPositions.h"
#include "platform/registry/RegKeyHandle.h"
#include "transcripts/textimport/CQVV8to10PreParser.h"
#include "transcripts/textimport/IImportDialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using QVFC::CNumberedLine;
using QVFC::CTranscriptPage;

namespace {
// Only the first occurrence of the mark is replaced; a text without the mark comes back unchanged.
std::string Replace(std::string text, const char* mark, const std::string& value)
{
    size_t at = text.find(mark);
    if (at != std::string::npos)
        text.replace(at, std::strlen(mark), value);
    return text;
}

std::string Resource(unsigned id)
{
    std::string text;
    XLoadResString(text, id);
    return text;
}

std::string Lower(std::string s)
{
    // The unsigned parameter matters: std::tolower is undefined for negative values, which a plain
    // char above 0x7F may give.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
} // namespace

CTextToSvxConverter::CTextToSvxConverter() = default;

CTextToSvxConverter::~CTextToSvxConverter()
{
    DropLines();
}

// Deleting the head frees every line linked to it, so the tail must be cleared too, or the next
// line would be hung on freed memory. Calling it with no lines does nothing.
void CTextToSvxConverter::DropLines()
{
    delete m_firstLine; // owns the chain
    m_firstLine = m_lastLine = nullptr;
}

const std::string& CTextToSvxConverter::TranscriptName() const
{
    // Static because the function returns a reference, which has to outlive the call.
    static const std::string unknown = "Unknown";
    return m_transcriptName.empty() ? unknown : m_transcriptName;
}

// Run refuses to start until this has been called. The lines per page given here are not fixed:
// OnProblem may replace them during a run, and the new value then stays for later runs.
void CTextToSvxConverter::SetOptions(bool keepHeaderFooter, int linesPerPage, int firstPageNumber,
                                     int firstNumberedPage, int hideUnnumberedFlag, int coverPagesUnnumbered,
                                     int pageNumbersPresent, int lastPageNumber, int joinTrailingLines)
{
    m_keepHeaderFooter = keepHeaderFooter;
    m_linesPerPage = linesPerPage;
    m_firstPageNumber = firstPageNumber;
    m_firstNumberedPage = firstNumberedPage;
    m_hideUnnumberedFlag = hideUnnumberedFlag;
    m_coverPagesUnnumbered = coverPagesUnnumbered;
    m_pageNumbersPresent = pageNumbersPresent;
    m_lastPageNumberToCheck = lastPageNumber;
    m_joinTrailingLines = joinTrailingLines;
    m_optionsSet = true;
}

// Moves the input past a leading table of video start points, so that the text after it is what
// gets parsed. The table is looked for in the first 4096 bytes only. Without the mark at the
// start, the input goes back to 0. The result tells whether the read and the final seek worked,
// not whether a table was found.
bool CTextToSvxConverter::SkipVideoStartPoints(XFile& input)
{
    char block[4096];
    int got = input.Read(block, sizeof block);
    if (got < 0)
        return false;
    const size_t size = static_cast<size_t>(got);
    if (size < 16 || std::memcmp(block, "MPEGSTARTPOINTS:", 16) != 0)
        return input.Seek(0, XFile::begin) == 0;
    size_t end = 16;
    size_t at = 16;
    for (;;) {
        // A colon must turn up within 259 bytes of the entry's start; otherwise the table is taken
        // to have ended.
        size_t limit = std::min(size, at + 259);
        const void* colon = std::memchr(block + at, ':', limit > at ? limit - at : 0);
        if (!colon)
            break;
        size_t p = static_cast<size_t>(static_cast<const char*>(colon) - block) + 2; // one character after ":"
        if (p >= size)
            break;
        // Copied into a string because sscanf needs a terminating zero, which the block does not
        // have.
        std::string rest(block + p, size - p);
        int a, b, c, d;
        char semicolon = 0;
        // All five conversions must succeed and the last must be the semicolon: "1 0^5^12;"
        // passes, "1 0^5^12" does not. Ordinary text that merely contains a colon ends the table
        // here.
        if (std::sscanf(rest.c_str(), "%d %d^%d^%d%c", &a, &b, &c, &d, &semicolon) != 5 || semicolon != ';')
            break;
        const void* semi = std::memchr(block + p, ';', size - p);
        if (!semi)
            break;
        size_t q = static_cast<size_t>(static_cast<const char*>(semi) - block) + 1;
        if (q < size)
            ++q; // one character after the ";"
        while (q < size && (block[q] == '\r' || block[q] == '\n'))
            ++q;
        // Moved only after a whole entry has matched, so a failed match leaves the input at the
        // end of the last good entry, or right after the mark if there was none.
        end = q;
        at = q;
    }
    return input.Seek(static_cast<int64_t>(end), XFile::begin) == static_cast<int64_t>(end);
}

namespace {
// What CheckInput counts a unit as: 0 a blank or a line or page break, 1 binary, 2 text.
struct SByteClasses {
    uint8_t of[256] = {};
    constexpr SByteClasses()
    {
        // Bytes from 0x80 up count as text, since accented letters and code page characters lie
        // there. The second loop then takes the blanks and breaks back out of the binary class.
        for (int c = 0; c < 256; ++c)
            of[c] = c < 0x20 || c == 0x7F ? 1 : 2;
        for (unsigned char c : {' ', '\t', '\r', '\n', '\f', '\x1A'})
            of[c] = 0;
    }
};
constexpr SByteClasses kByteClass;
} // namespace

// Reads the whole input once, counts what it holds and goes back to the start for the parser. The
// tests form one chain, so there is at most one warning, and a warning does not stop the import.
// If the first seek fails, nothing is judged.
std::vector<std::string> CTextToSvxConverter::CheckInput(XFile& input, const std::string& path)
{
    std::vector<std::string> warnings;
    if (input.Seek(0, XFile::begin) != 0)
        return warnings;
    // Counted by unit: a byte, or a 16-bit unit after a UTF-16 byte-order mark.
    uint64_t units = 0, text = 0, binary = 0, zeros[2] = {0, 0}, bytes = 0;
    int utf16 = 0; // 1 little-endian, 2 big-endian
    unsigned char chunk[65536];
    // Kept outside the chunk loop, so a unit split between two chunks is still joined.
    int held = -1; // a UTF-16 unit's first byte
    uint64_t byClass[3] = {0, 0, 0}; // the byte road past the mark's place, by kByteClass
    for (int got; (got = input.Read(chunk, sizeof chunk)) > 0;) {
        int i = 0;
        // The careful loop handles the first two bytes, where a mark can still appear, and after a
        // mark the whole file. Other files leave it after two bytes for the table look-up below.
        for (; i < got && (utf16 || bytes < 2); ++i, ++bytes) {
            const unsigned char b = chunk[i];
            if (bytes == 1 && utf16 == 0 && ((chunk[0] == 0xFF && b == 0xFE) || (chunk[0] == 0xFE && b == 0xFF))) {
                // Only when the mark's first byte is in this chunk, which it is for the first read.
                utf16 = chunk[0] == 0xFF ? 1 : 2;
                // The mark's first byte was already counted as a character; starting again from
                // zero leaves the mark out of the figures.
                units = text = binary = zeros[0] = zeros[1] = 0;
                continue;
            }
            uint32_t unit = b;
            if (utf16) {
                if (held < 0) {
                    held = b;
                    continue;
                }
                // The bytes 41 00 make 0x0041 in little-endian order, and 00 41 makes the same
                // unit in big-endian order.
                unit = utf16 == 1 ? static_cast<uint32_t>(held) | (b << 8) : (static_cast<uint32_t>(held) << 8) | b;
                held = -1;
            } else if (b == 0) {
                ++zeros[bytes % 2];
            }
            ++units;
            if (unit == ' ' || unit == '\t' || unit == '\r' || unit == '\n' || unit == '\f' || unit == 26)
                continue;
            if (unit < 0x20 || unit == 0x7F)
                ++binary;
            else
                ++text;
        }
        // Single bytes once no byte-order mark can come: one look-up a byte, the same counts.
        units += static_cast<uint64_t>(got - i);
        for (; i < got; ++i, ++bytes) {
            const unsigned char b = chunk[i];
            ++byClass[kByteClass.of[b]];
            // Zeros are counted apart for even and odd offsets, because plain Latin text in UTF-16
            // has its zero bytes on one side only. The offset runs on across chunks, so odd chunk
            // sizes do not swap the sides.
            zeros[bytes % 2] += b == 0;
        }
    }
    binary += byClass[1];
    text += byClass[2];
    input.Seek(0, XFile::begin);
    auto say = [&](const char* what) {
        warnings.push_back("The transcript text file \"" + path + "\" " + what);
    };
    // Offsets start at 0, so the even side has the extra byte: 5 bytes are 3 even and 2 odd.
    const uint64_t evens = (bytes + 1) / 2, odds = bytes / 2;
    // The UTF-16 test asks for zeros in at least 40% of one side and under 10% of the other. It
    // must come before the binary test, because zero bytes count as binary too. Binary means more
    // than one unit in twenty: 6 in 100 warns (120 > 100), 5 does not. A file with nothing but a
    // byte-order mark is not empty by its bytes and ends up as holding no text.
    if (bytes == 0)
        say("is empty.");
    else if (!utf16 && bytes >= 4 &&
             ((zeros[1] * 10 >= odds * 4 && zeros[0] * 10 < evens) || (zeros[0] * 10 >= evens * 4 && zeros[1] * 10 < odds)))
        say("looks like UTF-16 text without a byte-order mark; it is read as single bytes.");
    else if (binary * 20 > units)
        say("does not look like text: it holds binary data.");
    else if (text == 0)
        say("holds no text, only blanks, line breaks or page breaks.");
    return warnings;
}

int CTextToSvxConverter::ReadDosOption()
{
    // Written back so that the value exists; "AssumeDOSASCII" is the same value by another name.
    int dos = 0;
    ReadInt("AssumeDosAscii", dos, 0);
    // The first result is handed in as the default here, so a value under the second name wins and
    // is then stored under the first.
    ReadInt("AssumeDOSASCII", dos, dos);
    WriteInt("AssumeDosAscii", dos);
    return dos;
}

// Opens the output first, then builds the pre-parser. A null result can leave the output open; Run
// still calls Finish, which closes it.
std::unique_ptr<CBaseTXPreParser> CTextToSvxConverter::InitConvert(XFile& input)
{
    if (!m_writer.Open(m_outputPath.c_str()))
        return nullptr;
    const int dos = ReadDosOption();
    auto pre = std::make_unique<CTXPreParser>(dos != 0);
    // The table has to be skipped before Attach hands the input to the pre-parser. The test finds
    // ".pts" anywhere in the path, in either case.
    if (Lower(m_inputPath).find(".pts") != std::string::npos && !SkipVideoStartPoints(input))
        return nullptr;
    if (!pre->Attach(&input))
        return nullptr;
    pre->SetLinesPerPage(m_linesPerPage);
    pre->SetFirstPageNumber(m_firstPageNumber);
    pre->SetFirstNumberedPage(m_firstNumberedPage);
    pre->SetHideUnnumberedFlag(m_hideUnnumberedFlag);
    pre->SetCoverPagesUnnumbered(m_coverPagesUnnumbered);
    pre->SetPageNumbersPresent(m_pageNumbersPresent);
    pre->SetLastPageNumber(m_lastPageNumberToCheck);
    pre->SetJoinTrailingLines(m_joinTrailingLines);
    return pre;
}

// Differs from InitConvert in the pre-parser it makes, in not looking for video start points and
// in loading the numbering that belongs to the text. The numbering must be in place when this
// returns, because Run calls Prepare next.
std::unique_ptr<CBaseTXPreParser> CTextToSvxConverter::InitConvertQV8to10(XFile& input)
{
    if (!m_writer.Open(m_outputPath.c_str()))
        return nullptr;
    const int dos = ReadDosOption();
    auto pre = std::make_unique<CQVV8to10PreParser>(dos != 0);
    if (!pre->Attach(&input))
        return nullptr;
    pre->SetLinesPerPage(m_linesPerPage);
    pre->SetFirstPageNumber(m_firstPageNumber);
    pre->SetFirstNumberedPage(m_firstNumberedPage);
    pre->SetHideUnnumberedFlag(m_hideUnnumberedFlag);
    pre->SetCoverPagesUnnumbered(m_coverPagesUnnumbered);
    pre->SetPageNumbersPresent(m_pageNumbersPresent);
    pre->SetLastPageNumber(m_lastPageNumberToCheck);
    pre->SetJoinTrailingLines(m_joinTrailingLines);
    const std::string lower = Lower(m_inputPath);
    if (lower.find(".txt") != std::string::npos) {
        // Searches a lower-cased copy and changes both strings alike, so positions match and the
        // rest of the path keeps its case. It relies on both extensions being 4 characters long.
        // Every match in the path is replaced, not just the last.
        auto replaceAll = [](std::string path, const char* from, const char* to) {
            std::string lowered = Lower(path);
            for (size_t at = lowered.find(from); at != std::string::npos; at = lowered.find(from, at + 4)) {
                path.replace(at, 4, to);
                lowered.replace(at, 4, to);
            }
            return path;
        };
        CNumberingMaps numbering(TranscriptName());
        const std::string lpx = replaceAll(m_inputPath, ".txt", ".lpx");
        // A missing or bad numbering file leaves the pre-parser's own numbering.
        if (!LoadLPX(lpx.c_str(), numbering))
            LoadLPN(replaceAll(lpx, ".lpx", ".lpn").c_str(), numbering);
        // Copied over because the loaded maps are local to this block. If the path has no ".txt"
        // or nothing was loaded, the pre-parser's maps stay empty and its base class lays out the
        // pages.
        for (const auto& [index, number] : numbering.Pages())
            pre->Numbering().SetPageNumber(index, number);
        for (const auto& [index, number] : numbering.Lines())
            pre->Numbering().SetLineNumber(index, number);
    }
    return pre;
}

bool CTextToSvxConverter::DoExtraLogging()
{
    // Worked out on the first call and kept for the life of the process, so a changed registry
    // value takes effect after a restart.
    static const bool value = [] {
        const std::string path = GetApplicationProfileKey();
        if (path.empty()) {
            if (CXLogEnabled(CXLOG_INFO))
                CXLogPPInfo("DoExtraLogging - no app");
            return false;
        }
        RegKeyHandle key;
        DWORD disposition = 0;
        // Creates the key when it is missing, hence the write access.
        if (RegCreateKeyExA(HKEY_CURRENT_USER, (path + "\\Settings").c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE,
                            nullptr, key.Receive(), &disposition) != ERROR_SUCCESS)
            return false;
        DWORD type = REG_NONE, v = 0, size = sizeof v;
        // A missing value, or one of another type, counts as 0. The write below then stores that,
        // so the value exists as a DWORD afterwards.
        if (RegQueryValueExA(key.Get(), "TextToPTxLogging", nullptr, &type, reinterpret_cast<BYTE*>(&v), &size) !=
                ERROR_SUCCESS ||
            type != REG_DWORD)
            v = 0;
        RegSetValueExA(key.Get(), "TextToPTxLogging", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
        return v != 0;
    }();
    return value;
}

// A plain function pointer cannot carry an object, so Run registers this function with the
// converter as the user pointer, and the cast gets it back.
bool CTextToSvxConverter::Question(int kind, uint32_t flags, int value1, int value2, void* user, int& answer)
{
    return static_cast<CTextToSvxConverter*>(user)->OnProblem(kind, flags, value1, value2, answer);
}

bool CTextToSvxConverter::Convert()
{
    return Run(false);
}

// Uses the variable named legacy of the function it stands in, so it compiles only where one
// exists. The text is built only when the level is enabled. The do/while form makes it one
// statement, which the unbraced if and else branches in Run need.
#define TX_LEGACY_LOG(level, text)                                                                                    \
    do {                                                                                                               \
        if (legacy && CXLogEnabled(level))                                                                             \
            CXLogPP((level), (std::string(text) +                                                                      \
                              CXLogLocation("KestrinTextToSvxConverter", __LINE__, __PRETTY_FUNCTION__))               \
                                 .c_str());                                                                            \
    } while (0)

// Runs one import from start to end. Success needs the end-of-text or last-page flag from the
// pre-parser, no cancel, and an output that closes without error. Failures before the loop fall
// through to the same clean-up as those inside it.
bool CTextToSvxConverter::Run(bool legacy)
{
    if (!m_optionsSet) {
        TX_LEGACY_LOG(CXLOG_ERROR, "Not initialized.");
        return false;
    }
    m_aborted = false;
    if (m_keptLines)
        *m_keptLines = SWrittenLines();
    bool ok = false;
    // Declared before the pre-parser, which reads from it, so that it is destroyed after it.
    XFile input;
    std::unique_ptr<CBaseTXPreParser> pre;
    m_warnings.clear();
    if (input.Open(m_inputPath.c_str(), XFile::modeRead | XFile::shareDenyWrite)) {
        m_warnings = CheckInput(input, m_inputPath);
        for (const std::string& warning : m_warnings)
            CXLogPPWarn(warning.c_str());
        pre = legacy ? InitConvertQV8to10(input) : InitConvert(input);
        if (!pre)
            TX_LEGACY_LOG(CXLOG_ERROR, "Unable to InitConvertQV8to10");
    } else {
        TX_LEGACY_LOG(CXLOG_ERROR, "Unable to open file: " + m_inputPath);
    }
    m_pagesFound = 0;
    // A negative length counts as 0, as the conversion to unsigned would otherwise make it huge.
    if (pre && StartProgress(static_cast<uint32_t>(std::max<int64_t>(input.GetLength(), 0)))) {
        m_preParser = pre.get();
        pre->SetQuestion(&Question, this);
        m_lastPageNumber = -1;
        m_pagesWithoutLineNumbers = 0;
        TX_LEGACY_LOG(CXLOG_INFO, "About to pre-parse...");
        if (pre->Prepare()) {
            std::string text, timeText;
            int page = 0, line = 0;
            uint32_t flags = 0;
            for (;;) {
                // A false answer is a failure: the owner's abort, a token the input cannot hold,
                // a read error or a page the layout cannot split; the end of text comes as a line.
                if (!pre->GetNextLine(text, timeText, page, line, flags))
                    break;
                // The larger of the two page numbers is shown, so the display does not fall below
                // the last finished page.
                if (!Progress(pre->GetOffset(), line, std::max(m_lastPageNumber, page))) {
                    m_aborted = true;
                    break;
                }
                if (flags & PL_END_OF_TEXT) {
                    ok = true;
                    break;
                }
                const std::string where = std::to_string(page) + ":" + std::to_string(line);
                if (legacy && DoExtraLogging())
                    TX_LEGACY_LOG(CXLOG_INFO, "Extra Log: " + text + " " + where);
                if (!AddLine(text, timeText, page, line, flags)) {
                    TX_LEGACY_LOG(CXLOG_ERROR, "Failed to StoreLine: " + text + " " + where);
                    break;
                }
                if (flags & PL_END_OF_PAGE) {
                    // Taken when the first page ends, before the tokenizer reads on into the next
                    // page.
                    if (m_pagesFound == 0)
                        m_firstPageTime = pre->Tokenizer().GetTime();
                    ++m_pagesFound;
                    m_lastPageNumber = page;
                    // With a first numbered page of -1, every finished page counts as one without
                    // line numbers.
                    if ((flags & PL_NO_LINE_NUMBERS) || m_firstNumberedPage == -1)
                        ++m_pagesWithoutLineNumbers;
                    if (flags & PL_LAST_PAGE) {
                        ok = true;
                        break;
                    }
                }
            }
        }
        // A cancel may also come from OnProblem during GetNextLine, so the flag is checked once
        // more after the loop.
        if (m_aborted)
            ok = false;
    }
    // Called even after a failure, so that an opened output gets closed. If it was never opened,
    // Finish returns false and the run fails.
    if (!Finish()) {
        if (pre)
            TX_LEGACY_LOG(CXLOG_ERROR, "Unable to EndTranscript");
        ok = false;
    }
    EndProgress();
    if (pre) {
        // Must be fetched before the pre-parser is destroyed, as the table comes from its
        // tokenizer.
        m_videoStarts = pre->Tokenizer().GetVideoStartTable();
        m_preParser = nullptr;
        pre.reset();
    }
    // Frees the lines of a page that never reached its end-of-page flag; after a written page
    // there are none.
    DropLines();
    if (m_keptLines) {
        m_keptLines->whole = ok;
        // A failed run keeps no pages, so a partial transcript cannot be taken for a whole one.
        if (!ok)
            m_keptLines->pages.clear();
    }
    // A user who cancelled is not shown an error as well.
    if (!ok && m_dialogs && !m_aborted)
        m_dialogs->ShowPendingError();
    return ok;
}

bool CTextToSvxConverter::AddLine(const std::string& text, const std::string& timeText, int pageNumber,
                                  int lineNumber, uint32_t flags)
{
    // Lines numbered 0 stay out of the page's chain unless m_legacyLineMode is set. Their flags
    // are still looked at below, so such a line can supply the header or footer, or end the page.
    if (m_legacyLineMode || lineNumber != 0) {
        auto* line = new CNumberedLine(lineNumber & 0xFF, text.c_str(), timeText.c_str(), m_lastLine);
        if (!m_firstLine)
            m_firstLine = line;
        m_lastLine = line;
    }
    if (m_keepHeaderFooter) {
        // A later header on the same page replaces the earlier one; footers work the same way.
        if (flags & PL_HEADER)
            m_header = text;
        if (flags & PL_FOOTER)
            m_footer = text;
    }
    if (!(flags & PL_END_OF_PAGE))
        return true;
    uint32_t pageFlags = 0;
    if (flags & PL_NO_PAGE_NUMBER)
        pageFlags |= CTranscriptPage::flagNoPageNumber;
    if (flags & PL_NO_LINE_NUMBERS)
        pageFlags |= CTranscriptPage::flagNoLineNumbers;
    CTranscriptPage page(pageNumber, pageFlags, m_firstLine, m_header.c_str(), m_footer.c_str(), 0);
    // Cleared before the write, so that a failed write does not make DropLines free the chain a
    // second time.
    m_firstLine = m_lastLine = nullptr; // the page owns the chain now
    m_header.clear();
    m_footer.clear();
    if (!m_writer.WritePage(page, -1))
        return false;
    // Reached only for a page that was written, so the kept texts match the output page by page.
    if (m_keptLines) {
        std::vector<std::string>& texts = m_keptLines->pages.emplace_back();
        for (const QVFC::CNumberedLine* line = page.GetFirstLine(); line; line = line->GetNext())
            texts.push_back(line->GetText());
    }
    return true;
}

bool CTextToSvxConverter::Finish()
{
    // An output that is not open counts as a failure, which is how Run learns that it could not be
    // created.
    if (!m_writer.IsOpen())
        return false;
    return m_writer.Close();
}

std::string CTextToSvxConverter::ProblemMessage(int kind, int value1, int value2, const std::string& inputPath)
{
    // Indexed by problem kind, 0 to 10. Kinds 3 and 4, 5 and 6, and 9 and 10 share a text, so a
    // new kind needs both an entry here and a wider range check below.
    static const unsigned kIds[] = {3313, 3314, 3315, 3316, 3316, 3317, 3317, 3318, 3319, 3320, 3320};
    if (kind < 0 || kind > 10)
        return {};
    std::string text = Resource(kIds[kind]);
    text = Replace(text, "%1", kind == 0 ? inputPath : std::to_string(value1));
    text = Replace(text, "%2", std::to_string(value2));
    // Kind 10 offers two page numbers: with values 12 and 14, Ignore numbers the page 12 and
    // Override numbers it 14.
    if (kind == 10)
        text += "\r\n\r\nChoose Ignore to number as page " + std::to_string(value1) +
                "\r\nor Override to number as page " + std::to_string(value2);
    return text;
}

// Returning false stops the import; true goes on with whatever answer holds. Where no branch sets
// it, the answer the caller passed in stands.
bool CTextToSvxConverter::OnProblem(int kind, uint32_t flags, int value1, int value2, int& answer)
{
    // Overlong lines are only logged here, with the transcript and file names that the
    // pre-parser's own message lacks.
    if (kind == 11) {
        if (CXLogEnabled(CXLOG_ERROR))
            CXLogPPErrorF("TRANSCRIPT IMPORT LINE LENGTH ISSUE in transcript \"%s\" in file \"%s\"",
                          TranscriptName().c_str(), m_inputPath.c_str());
        return true;
    }
    if (kind == 3 && value1 == 0)
        return true;
    // The changed page length is kept here too, because the closing progress update and the next
    // run use it.
    if (kind == 4 || kind == 5)
        m_linesPerPage = value1;
    std::string message = ProblemMessage(kind, value1, value2, m_inputPath);
    if (CXLogEnabled(CXLOG_INFO))
        CXLogPPInfo(message.c_str());
    // Questions marked as information are answered without the user. If several default flags are
    // set, ignore comes before discard and discard before override; with none set the answer is
    // ignore.
    if (flags & PQ_INFO) {
        answer = (flags & PQ_DEFAULT_IGNORE)     ? PA_IGNORE
                 : (flags & PQ_DEFAULT_DISCARD)  ? PA_DISCARD
                 : (flags & PQ_DEFAULT_OVERRIDE) ? PA_OVERRIDE
                                                 : PA_IGNORE;
        return true;
    }
    // Without dialogs, or when not interactive, the problem goes no further than the log.
    if (m_dialogs && m_interactive) {
        if (m_dialogs->Ask(m_lastPageNumber, message, flags, answer) == PA_CANCEL_IMPORT) {
            // Set so that Run can tell a cancel from a failure and leave out the error dialog.
            m_aborted = true;
            return false;
        }
    }
    return true;
}

bool CTextToSvxConverter::StartProgress(uint32_t length)
{
    m_progressTotal = length;
    if (!m_dialogs)
        return true;
    if (!m_dialogs->StartProgress(m_inputPath, m_firstPageNumber, m_linesPerPage)) {
        XRaiseError("XERR_OUTOFMEMORY");
        return false;
    }
    // Set before the first update, so that EndProgress closes the display even if that update
    // returns false.
    m_progressShown = true;
    return m_dialogs->UpdateProgress(m_firstPageNumber, 1, 1, 0, 0, m_progressTotal);
}

bool CTextToSvxConverter::Progress(uint32_t offset, int lineNumber, int pageNumber)
{
    if (!m_progressShown)
        return true;
    return m_dialogs->UpdateProgress(pageNumber, lineNumber == 0 ? 1 : lineNumber, m_pagesFound,
                                     m_pagesWithoutLineNumbers, std::min(offset, m_progressTotal), m_progressTotal);
}

void CTextToSvxConverter::EndProgress()
{
    if (!m_progressShown)
        return;
    // Shows the full total whatever the outcome, and the result is ignored, since there is nothing
    // left to cancel.
    m_dialogs->UpdateProgress(m_lastPageNumber, m_linesPerPage, m_pagesFound, m_pagesWithoutLineNumbers,
                              m_progressTotal, m_progressTotal);
    m_dialogs->EndProgress();
    m_progressShown = false;
}
