#include "transcripts/file/CTXFile.h"

#include "foundation/files/CSimpleFileWrapper.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/XOSPath.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
void LogNull(int line, const char* signature)
{
    if (CXLogEnabled(CXLOG_ERROR))
        CXLogPP(CXLOG_ERROR, ("Unexpected NULL pointer\tTXFILE " + std::to_string(line) + " " + signature).c_str());
}

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '\''; }

int TextLength(const CTXFile::CNumberedLine* line) { return static_cast<int>(std::strlen(line->GetText())); }
} // namespace

CTXFile::CTXFile(int bucketCount) : m_bucketCount(bucketCount > 0 ? bucketCount : 256) {}

CTXFile::~CTXFile()
{
    Close();
    FreePages();
    m_useHandle.Close();
}

bool CTXFile::Open(const char* path, const char* password)
{
    int count = 0;
    if (!CIndexLumpFile::Open(path, &count, password))
        return false;
    if (m_cache.empty())
        m_cache.assign(static_cast<size_t>(m_bucketCount), nullptr);
    m_lastKinds.assign(static_cast<size_t>(count), -1);
    std::string os;
    struct stat st {};
    if (XOSPath(path, os) && ::stat(os.c_str(), &st) == 0) {
        m_device = st.st_dev;
        m_inode = st.st_ino;
    }
    return true;
}

CTXFile::CTranscriptPage* CTXFile::GetPage(int pageIndex)
{
    if (m_cache.empty() || pageIndex < 0)
        return nullptr;
    const size_t bucket = static_cast<size_t>(pageIndex & 0xFF) % m_cache.size();
    for (CTranscriptPage* p = m_cache[bucket]; p; p = p->GetNextInBucket()) {
        if (p->GetPageIndex() == pageIndex) {
            p->AddRef();
            return p;
        }
    }
    unsigned char* body = nullptr;
    int32_t number = 0;
    uint32_t size = 0;
    bool damaged = false;
    if (!ReadPage(pageIndex, &body, &number, &size, &damaged)) {
        if (pageIndex < m_pageCount && CXLogEnabled(CXLOG_ERROR))
            CXLogPPErrorF("Damaged transcript page %d in %s: its record cannot be read", pageIndex, m_name.c_str());
        return nullptr;
    }
    if (!body)
        return nullptr;
    if (damaged && CXLogEnabled(CXLOG_ERROR))
        CXLogPPErrorF("Damaged transcript page %d in %s: its coded text is damaged", pageIndex, m_name.c_str());
    bool kindsStored = false;
    CTranscriptPage* page = CTranscriptPage::FromBody(body, size, pageIndex, number, m_cache[bucket], &kindsStored);
    FreePageBuffer(body);
    if (!page) {
        if (CXLogEnabled(CXLOG_ERROR))
            CXLogPPErrorF("Damaged transcript page %d in %s: its body is not a page", pageIndex, m_name.c_str());
        return nullptr;
    }
    if (!kindsStored)
        ComputeLineKinds(page);
    m_cache[bucket] = page;
    return page;
}

void CTXFile::ReleasePage(CTranscriptPage* page)
{
    if (page)
        page->Release();
}

bool CTXFile::NextPage(CTranscriptPage** page, int pageIndex, CNumberedLine** firstLine)
{
    if (*page) {
        ReleasePage(*page);
        *page = nullptr;
    }
    if (firstLine)
        *firstLine = nullptr;
    if (pageIndex >= m_pageCount)
        return false;
    *page = GetPage(pageIndex);
    if (!*page)
        return false;
    if (firstLine)
        *firstLine = (*page)->GetFirstLine();
    return true;
}

int32_t CTXFile::GetPageNumber(int pageIndex) const
{
    if (pageIndex < 0 || pageIndex >= m_pageCount)
        return 0;
    return m_pageNumbers[static_cast<size_t>(pageIndex)];
}

bool CTXFile::GetUnnumberedCounts(int* leading, int* trailing)
{
    if (m_leadingUnnumbered < 0) {
        int lead = 0;
        for (int i = 0; i < m_pageCount; ++i) {
            CTranscriptPage* page = GetPage(i);
            if (!page)
                break;
            const bool unnumbered = page->GetFlags() & CTranscriptPage::flagNoPageNumber;
            ReleasePage(page);
            if (!unnumbered)
                break;
            ++lead;
        }
        int trail = 0;
        for (int i = m_pageCount - 1; i > 0; --i) {
            CTranscriptPage* page = GetPage(i);
            if (!page)
                break;
            const bool unnumbered = page->GetFlags() & CTranscriptPage::flagNoPageNumber;
            ReleasePage(page);
            if (!unnumbered)
                break;
            ++trail;
        }
        m_leadingUnnumbered = lead;
        m_trailingUnnumbered = trail;
    }
    if (leading)
        *leading = m_leadingUnnumbered;
    if (trailing)
        *trailing = m_trailingUnnumbered;
    return true;
}

int CTXFile::FindPageIndex(int32_t printedNumber, bool includeUnnumbered)
{
    int first = 0;
    int end = m_pageCount;
    if (!includeUnnumbered) {
        int lead = 0, trail = 0;
        GetUnnumberedCounts(&lead, &trail);
        first = lead;
        end = m_pageCount - trail;
    }
    for (int i = first; i < end; ++i)
        if (m_pageNumbers[static_cast<size_t>(i)] >= printedNumber)
            return i & 0xFFFF;
    return 0xFFFF;
}

bool CTXFile::GetLineText(int pageIndex, int lineNumber, char* destination, int size, int column, int* lineStart)
{
    if (destination && size > 0)
        destination[0] = 0;
    if (lineStart)
        *lineStart = 0;
    CTranscriptPage* page = GetPage(pageIndex);
    if (!page)
        return false;
    const CNumberedLine* line = page->GetFirstLine();
    while (line && line->GetLineNumber() != lineNumber)
        line = line->GetNext();
    if (!line) {
        ReleasePage(page);
        return false;
    }
    const char* text = line->GetText();
    const int length = TextLength(line);
    int start = std::clamp(column, 0, length);
    while (start > 0 && text[start - 1] != '\n')
        --start;
    if (lineStart)
        *lineStart = start;
    if (destination && size > 0) {
        int n = 0;
        while (n < size - 1 && text[start + n] && text[start + n] != '\n') {
            destination[n] = text[start + n];
            ++n;
        }
        destination[n] = 0;
    }
    ReleasePage(page);
    return true;
}

int CTXFile::CountPhysicalLines(int pageIndex, int lineOrdinal, int column)
{
    if (lineOrdinal <= 0)
        return 0;
    CTranscriptPage* page = GetPage(pageIndex);
    if (!page)
        return 0;
    int count = 0;
    int ordinal = 1;
    for (const CNumberedLine* line = page->GetFirstLine(); line; line = line->GetNext(), ++ordinal) {
        const char* text = line->GetText();
        const int length = TextLength(line);
        if (ordinal < lineOrdinal)
            count += 1 + static_cast<int>(std::count(text, text + length, '\n'));
        else {
            const int upTo = std::clamp(column, 0, length);
            count += static_cast<int>(std::count(text, text + upTo, '\n'));
            break;
        }
    }
    ReleasePage(page);
    return count;
}

int CTXFile::GetMaxNoteLength()
{
    if (m_longestNoteLength < 0) {
        int longest = 0;
        for (int i = 0; i < m_pageCount; ++i) {
            CTranscriptPage* page = GetPage(i);
            if (!page)
                continue;
            const int n = page->GetMaxNoteLength();
            if (n > longest) {
                longest = n;
                m_longestNote = page->GetLongestNote();
            }
            ReleasePage(page);
        }
        m_longestNoteLength = longest;
    }
    return m_longestNoteLength;
}

int CTXFile::GetMaxLineWidth()
{
    if (m_widestLine < 0) {
        int widest = 0;
        for (int i = 0; i < m_pageCount; ++i) {
            CTranscriptPage* page = GetPage(i);
            if (!page)
                continue;
            widest = std::max(widest, page->GetMaxLineWidth());
            ReleasePage(page);
        }
        m_widestLine = widest;
    }
    return m_widestLine;
}

char* CTXFile::GetRangeText(const CTranscriptPoint& start, const CTranscriptPoint& end, bool withNumbers,
                            const char* separator)
{
    const std::string sep = separator ? separator : "";
    std::string out;
    bool collected = false;
    const int startPage = static_cast<int>(start.GetPage());
    const int endPage = static_cast<int>(end.GetPage());
    for (int p = startPage; p <= endPage && p < m_pageCount; ++p) {
        CTranscriptPage* page = GetPage(p);
        if (!page)
            continue;
        bool firstOfPage = true;
        for (const CNumberedLine* line = page->GetFirstLine(); line; line = line->GetNext()) {
            const int number = line->GetLineNumber();
            if (p == startPage && number < static_cast<int>(start.GetLine()))
                continue;
            if (p == endPage && number > static_cast<int>(end.GetLine()))
                break;
            if (withNumbers && firstOfPage) {
                if (p != startPage)
                    out += sep;
                if (!(page->GetFlags() & CTranscriptPage::flagNoPageNumber)) {
                    char text[96];
                    std::snprintf(text, sizeof text, "%78ld", static_cast<long>(page->GetPageNumber()));
                    out += text;
                    out += sep;
                }
            }
            firstOfPage = false;
            collected = true;
            const char* text = line->GetText();
            const int length = TextLength(line);
            const bool isStart = p == startPage && number == static_cast<int>(start.GetLine());
            const bool isEnd = p == endPage && number == static_cast<int>(end.GetLine());
            const int from = isStart ? std::min<int>(start.GetColumn(), length) : 0;
            const int to = isEnd ? std::min<int>(end.GetColumn(), length) : length;
            if (withNumbers) {
                char text2[16];
                std::snprintf(text2, sizeof text2, "%2d  ", number);
                out += text2;
            }
            for (int i = from; i < to; ++i) {
                if (text[i] == '\n') {
                    out += sep;
                    if (withNumbers)
                        out += "    ";
                } else
                    out += text[i];
            }
            if (!isEnd)
                out += sep;
        }
        ReleasePage(page);
    }
    if (!collected || out.empty())
        return nullptr;
    auto* result = static_cast<char*>(std::malloc(out.size() + 1));
    if (!result)
        return nullptr;
    std::memcpy(result, out.c_str(), out.size() + 1);
    return result;
}

void CTXFile::FreeText(char* text) { std::free(text); }

bool CTXFile::ExportText(CSimpleFileWrapper& writer, const CTranscriptPage::TextOptions& options)
{
    for (int i = 0; i < m_pageCount; ++i) {
        CTranscriptPage* page = GetPage(i);
        if (!page)
            continue;
        page->WriteText(writer, options);
        ReleasePage(page);
    }
    return true;
}

int CTXFile::FindPhysicalLine(int pageIndex, int lineNumber, int column, int* index)
{
    CTranscriptPage* page = GetPage(pageIndex);
    if (!page)
        return 0;
    int lastBreak = 0;
    const bool found = page->FindPhysicalLine(lineNumber, column, index, &lastBreak);
    ReleasePage(page);
    return found ? 1 : 0;
}

bool CTXFile::AddRef()
{
    if (m_useCount == 0) {
        if (!m_useHandle.Open(GetFileName(), XFile::modeRead | XFile::shareDenyWrite))
            return false;
    }
    ++m_useCount;
    return true;
}

void CTXFile::Release()
{
    if (m_useCount > 0)
        --m_useCount;
    if (m_useCount == 0) {
        m_useHandle.Close();
        CloseFileIfUnused();
    }
}

void CTXFile::CloseFileIfUnused()
{
    if (m_useCount == 0)
        CloseHandle();
}

void CTXFile::FreePages()
{
    for (CTranscriptPage*& head : m_cache) {
        while (head) {
            CTranscriptPage* next = head->GetNextInBucket();
            delete head;
            head = next;
        }
    }
}

void CTXFile::GetText(const CTranscriptRange& range, std::vector<std::string>& out, const char* prefixFormat)
{
    const CTranscriptPoint& start = range.GetStart();
    const CTranscriptPoint& end = range.GetEnd();
    int pageIndex = static_cast<int>(start.GetPage());
    CTranscriptPage* page = GetPage(pageIndex);
    if (!page) {
        LogNull(2324, __PRETTY_FUNCTION__);
        return;
    }
    const CNumberedLine* line = page->GetFirstLine();
    while (line && line->GetLineNumber() != static_cast<int>(start.GetLine()))
        line = line->GetNext();
    if (!line) {
        ReleasePage(page);
        return;
    }
    const int endPage = static_cast<int>(end.GetPage());
    auto add = [&](const std::string& text) {
        if (prefixFormat && *prefixFormat) {
            char prefix[256];
            std::snprintf(prefix, sizeof prefix, prefixFormat, static_cast<int>(page->GetPageNumber()),
                          line->GetLineNumber());
            out.push_back(prefix + text);
        } else
            out.push_back(text);
    };
    auto isEnd = [&] { return pageIndex == endPage && line->GetLineNumber() == static_cast<int>(end.GetLine()); };
    {
        std::string text = line->GetText();
        text.erase(0, std::min<size_t>(start.GetColumn(), text.size()));
        if (isEnd())
            text.resize(std::min<size_t>(text.size(), static_cast<size_t>(std::max(0, end.GetColumn() - start.GetColumn()))));
        add(text);
    }
    while (!isEnd()) {
        line = line->GetNext();
        if (!line) {
            ReleasePage(page);
            if (pageIndex >= endPage)
                return;
            page = GetPage(++pageIndex);
            if (!page) {
                LogNull(2347, __PRETTY_FUNCTION__);
                return;
            }
            line = page->GetFirstLine();
            if (!line) {
                LogNull(2351, __PRETTY_FUNCTION__);
                ReleasePage(page);
                return;
            }
        }
        std::string text = line->GetText();
        if (isEnd())
            text.resize(std::min<size_t>(text.size(), end.GetColumn()));
        add(text);
    }
    ReleasePage(page);
}

void CTXFile::GetLines(int startPage, int startLine, int endPage, int endLine, std::vector<std::string>& out,
                       const char* prefixFormat)
{
    GetText(CTranscriptRange(CTranscriptPoint(static_cast<unsigned>(startPage), static_cast<unsigned>(startLine), 0),
                             CTranscriptPoint(static_cast<unsigned>(endPage), static_cast<unsigned>(endLine), 255)),
            out, prefixFormat);
}

void CTXFile::GetTextBetween(std::string& out, int startPage, int startLine, int startColumn, int endPage, int endLine,
                             int endColumn, bool snapToWords, bool keepLineBreaks)
{
    out.clear();
    int pageIndex = startPage;
    CTranscriptPage* page = GetPage(pageIndex);
    if (!page)
        return;
    const CNumberedLine* line = page->GetFirstLine();
    while (line && line->GetLineNumber() != startLine)
        line = line->GetNext();
    if (!line) {
        ReleasePage(page);
        return;
    }
    std::string text = line->GetText();
    size_t endPos = static_cast<size_t>(std::max(0, endColumn));
    while (!(pageIndex >= endPage && line->GetLineNumber() == endLine)) {
        const CNumberedLine* next = line->GetNext();
        if (!next) {
            ReleasePage(page);
            page = GetPage(++pageIndex);
            if (!page || pageIndex > m_pageCount)
                break;
            next = page->GetFirstLine();
            if (!next)
                break;
        }
        line = next;
        if (keepLineBreaks)
            text += "\r\n";
        else if (!text.empty() && text.back() != '-' && text.back() != ' ')
            text += " ";
        endPos = text.size() + static_cast<size_t>(std::max(0, endColumn));
        text += line->GetText();
    }
    if (page)
        ReleasePage(page);
    size_t startCol = static_cast<size_t>(std::max(0, startColumn));
    if (endPos >= text.size())
        endPos = text.empty() ? 0 : text.size() - 1;
    if (snapToWords && !text.empty()) {
        while (endPos + 1 < text.size() && IsWordChar(text[endPos + 1]))
            ++endPos;
        startCol = std::min(startCol, text.size());
        while (startCol > 0 && IsWordChar(text[startCol - 1]))
            --startCol;
    }
    text.resize(std::min(text.size(), endPos + 1));
    text.erase(0, std::min(startCol, text.size()));
    if (!keepLineBreaks)
        std::replace(text.begin(), text.end(), '\n', ' ');
    if (snapToWords) {
        const size_t a = text.find_first_not_of(' ');
        const size_t b = text.find_last_not_of(' ');
        text = a == std::string::npos ? std::string() : text.substr(a, b - a + 1);
    }
    out = text;
}

CTranscriptPoint CTXFile::ToPrintedPoint(const CTranscriptPoint& point) const
{
    return CTranscriptPoint(static_cast<unsigned>(GetPageNumber(static_cast<int>(point.GetPage()))) & 0xFFFF,
                            point.GetLine(), point.GetColumn());
}

int CTXFile::OwnLastKind(CTranscriptPage* page) const
{
    int32_t kind = 0;
    for (const CNumberedLine* line = page->GetFirstLine(); line; line = line->GetNext())
        kind = line->Classify(kind);
    return kind & 0xFF;
}

CTXFile::CTranscriptPage* CTXFile::PeekPage(int pageIndex, bool* owned)
{
    *owned = false;
    if (m_cache.empty())
        return nullptr;
    const size_t bucket = static_cast<size_t>(pageIndex & 0xFF) % m_cache.size();
    for (CTranscriptPage* p = m_cache[bucket]; p; p = p->GetNextInBucket())
        if (p->GetPageIndex() == pageIndex)
            return p;
    unsigned char* body = nullptr;
    int32_t number = 0;
    uint32_t size = 0;
    if (!ReadPage(pageIndex, &body, &number, &size) || !body)
        return nullptr;
    bool kinds = false;
    CTranscriptPage* page = CTranscriptPage::FromBody(body, size, pageIndex, number, nullptr, &kinds);
    FreePageBuffer(body);
    *owned = page != nullptr;
    return page;
}

int CTXFile::GetLastLineKind(int pageIndex)
{
    // Walks back without building the cache, so that a long run of pages without a kind costs
    // one classification per page however often it is asked.
    int i = pageIndex;
    std::vector<int> walked;
    int result = 0;
    for (; i >= 0 && i < m_pageCount; --i) {
        if (m_lastKinds[static_cast<size_t>(i)] >= 0) {
            result = m_lastKinds[static_cast<size_t>(i)];
            break;
        }
        bool owned = false;
        CTranscriptPage* page = PeekPage(i, &owned);
        const int own = page ? OwnLastKind(page) : 0;
        if (owned)
            delete page;
        walked.push_back(i);
        if (own != 0) {
            result = own;
            break;
        }
    }
    for (int w : walked)
        m_lastKinds[static_cast<size_t>(w)] = static_cast<int16_t>(result);
    return result;
}

void CTXFile::ComputeLineKinds(CTranscriptPage* page)
{
    int32_t kind = 0;
    bool first = true;
    for (CNumberedLine* line = page->GetFirstLine(); line; line = line->GetNext()) {
        kind = line->Classify(kind);
        if (first && kind == 0)
            kind = GetLastLineKind(page->GetPageIndex() - 1);
        first = false;
        line->SetKind(kind);
    }
}
