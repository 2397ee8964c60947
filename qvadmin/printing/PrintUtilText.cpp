// The text routines of CPrintUtil: lines written character by character, bold and colour runs,
// the certificate signature search, non-speaker lines and page ranges.
#include "qvadmin/printing/CPrintUtil.h"

#include "foundation/files/ShellFolders.h"
#include "platform/devkitcx/CCXLogger.h"
#include "transcripts/file/CTXFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

using namespace gdi;

namespace {

std::vector<std::string>& NonSpeakers()
{
    static std::vector<std::string> list;
    return list;
}

// Converts points, 72 to the inch, and drops the fraction: at 600 units per inch, 1.5 points give
// 12.5, hence 12.
int SpacingUnits(HDC reference, double spacingPoints)
{
    return static_cast<int>(reference->GetDeviceCaps(LOGPIXELSX) * spacingPoints / 72.0);
}

int EllipsisWidth(const int* widths)
{
    return 3 * widths[static_cast<unsigned char>('.')];
}

std::string Trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// The number at the start of a text, as atoi reads it; out-of-range values saturate.
long long LeadingNumber(const std::string& s)
{
    std::string t = Trim(s);
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        negative = t[i++] == '-';
    long long v = 0;
    // The cap is applied after each digit, so v never passes 2^40 and the next v * 10 stays well
    // inside 64 bits however many digits follow. Text without a leading digit gives 0.
    for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i)
        v = std::min<long long>(v * 10 + (t[i] - '0'), 1LL << 40);
    return negative ? -v : v;
}

// The characters of the line (up to `length`) that fit before the clip width with "..." after.
int FittingCount(const int* widths, const std::string& text, int length, int spacing, int clipWidth)
{
    int ellipsis = EllipsisWidth(widths);
    int used = 0;
    for (int i = 0; i < length; ++i) {
        int w = widths[static_cast<unsigned char>(text[i])] + spacing;
        // Room for the dots is reserved at every character, the last one too. With widths of 10,
        // dots of 5, no spacing and a clip width of 50, the tests give 25, 35, 45 and 55, so three
        // characters fit.
        if (used + w + ellipsis >= clipWidth)
            return i;
        used += w;
    }
    return length;
}

} // namespace

// A match at the start is offset 0, so callers must test whether a value is present, not the value
// itself. An empty word matches at 0.
std::optional<size_t> CPrintUtil::ContainsNoCase(const char* text, const char* word)
{
    if (!text || !word)
        return std::nullopt;
    size_t n = std::strlen(text), m = std::strlen(word);
    if (m > n)
        return std::nullopt;
    for (size_t i = 0; i + m <= n; ++i) {
        size_t k = 0;
        while (k < m && std::tolower(static_cast<unsigned char>(text[i + k])) ==
                            std::tolower(static_cast<unsigned char>(word[k])))
            ++k;
        if (k == m)
            return i;
    }
    return std::nullopt;
}

bool CPrintUtil::IsBlankText(const char* text)
{
    if (!text)
        return true;
    for (const char* p = text; *p; ++p)
        if (std::isgraph(static_cast<unsigned char>(*p)))
            return false;
    return true;
}

// A negative length makes the run end at x and extend to the left; its absolute value is the
// character count. The rectangle is in reference units, not converted for the draw device.
RECT CPrintUtil::MeasureRun(HDC reference, const int* widths, int x, int y, const std::string& text, int length,
                            double spacingPoints, int clipWidth, int textHeight)
{
    int spacing = SpacingUnits(reference, spacingPoints);
    int count = std::min<int>(std::abs(length), static_cast<int>(text.size()));
    if (clipWidth > 0)
        count = FittingCount(widths, text, count, spacing, clipWidth);
    int width = 0;
    for (int i = 0; i < count; ++i)
        width += widths[static_cast<unsigned char>(text[i])] + spacing;
    if (length < 0)
        return RECT{x - width, y, x, y + textHeight};
    return RECT{x, y, x + width, y + textHeight};
}

// Works in reference units and converts only for output, so the returned end can serve as the next
// x. Lines of 160 characters or more take a separate path that leaves a caller's advances
// untouched.
int CPrintUtil::DrawCharacters(HDC draw, HDC reference, const int* widths, int x, int y, float s,
                               const std::string& text, int length, double spacingPoints, int clipWidth,
                               std::vector<int>* advances)
{
    length = std::clamp(length, 0, static_cast<int>(text.size()));
    int spacing = SpacingUnits(reference, spacingPoints);
    int dx = ConvertX(draw, reference, x, s), dy = ConvertY(draw, reference, y, s);
    int ellipsisWidth = EllipsisWidth(widths);
    if (length >= 160) {
        // Long lines are written whole; with a clip width they are shortened to fit with "...".
        std::string line = text.substr(0, length);
        if (clipWidth > 0) {
            bool cut = false;
            while (!line.empty() && reference->GetTextExtentPoint(line.data(), static_cast<int>(line.size())).cx +
                                            ellipsisWidth >= clipWidth) {
                line.pop_back();
                cut = true;
            }
            if (cut)
                line += "...";
        }
        draw->TextOut(dx, dy, line.data(), static_cast<int>(line.size()));
        return x + reference->GetTextExtentPoint(line.data(), static_cast<int>(line.size())).cx;
    }
    int count = clipWidth > 0 ? FittingCount(widths, text, length, spacing, clipWidth) : length;
    std::vector<int> local;
    std::vector<int>& adv = advances ? *advances : local;
    adv.clear();
    int end = x;
    int converted = dx;
    for (int i = 0; i < count; ++i) {
        int next = end + widths[static_cast<unsigned char>(text[i])] + spacing;
        // Were the ends 10, 20 and 30 to convert to 3, 7 and 10 from a start at 0, the advances
        // would be 3, 4 and 3, which add up to 10 again.
        int nextConverted = ConvertX(draw, reference, next, s);
        adv.push_back(nextConverted - converted);  // no drift: each advance from converted ends
        converted = nextConverted;
        end = next;
    }
    std::string shown = text.substr(0, count);
    if (count < length) {
        shown += "...";
        // The dots take no extra spacing, which matches the room EllipsisWidth reserves. Each
        // still needs its own entry, because ExtTextOut reads one advance for each character of
        // shown.
        for (int i = 0; i < 3; ++i) {
            int next = end + widths[static_cast<unsigned char>('.')];
            int nextConverted = ConvertX(draw, reference, next, s);
            adv.push_back(nextConverted - converted);
            converted = nextConverted;
            end = next;
        }
    }
    draw->ExtTextOut(dx, dy, 0, nullptr, shown.data(), static_cast<int>(shown.size()), adv.data());
    return end;
}

// Draws the line in pieces, each starting where the last one ended. Runs are inclusive at both
// ends and expected in ascending order, since position only moves forward. For ten characters and
// a run 3 to 5 the pieces are [0, 3) normal, [3, 6) bold and [6, 10) normal.
int CPrintUtil::DrawBoldRuns(HDC draw, HDC reference, const CFontSpec& normal, const CFontSpec& bold, int x, int y,
                             float s, const std::string& text, const std::vector<TextRun>& runs, double spacingPoints,
                             int clipWidth)
{
    int length = static_cast<int>(text.size());
    int spacing = SpacingUnits(reference, spacingPoints);
    int position = 0;
    int left = x;
    HFONT previous = draw->SelectFont(normal.GetDrawingFont());
    auto piece = [&](int from, int to, const CFontSpec& spec) {  // [from, to)
        if (to <= from)
            return;
        draw->SelectFont(spec.GetDrawingFont());
        int remaining = clipWidth > 0 ? clipWidth - (x - left) : 0;
        // DrawCharacters takes a clip width of 0 as no limit, so a used-up width must stop here;
        // passed on, it would print the rest unclipped.
        if (clipWidth > 0 && remaining <= 0)
            return;
        std::string part = text.substr(from, to - from);
        x = DrawCharacters(draw, reference, spec.Widths(), x, y, s, part, to - from, spacingPoints, remaining, nullptr);
        (void)spacing;
    };
    for (const TextRun& run : runs) {
        int begin = std::clamp<int>(run.first, 0, length);
        int end = std::min<int>(run.last, length - 1);  // a run past the line ends at its last character
        // Catches an empty line, where end is -1, and a run that starts past the text: with ten
        // characters, a first of 12 is clamped to 10 while end is 9.
        if (begin > end) {
            if (CXLogEnabled(CXLOG_DEBUG))
                CXLogPPDebugF("No Bold: nColorBegin: %d nColorEnd: %d (%s)", begin, end, text.c_str());
            continue;
        }
        if (begin > position) {
            if (CXLogEnabled(CXLOG_DEBUG))
                CXLogPPDebugF("Normal %d chars of %s", begin - position, text.c_str());
            piece(position, begin, normal);
        }
        if (CXLogEnabled(CXLOG_DEBUG))
            CXLogPPDebugF("nColorBegin: %d nColorEnd: %d nLen: %d Bold %d chars of %s", begin, end, length,
                          end - begin + 1, text.c_str());
        // Overlapping runs must not print a character twice. After a run 2 to 5, a run 4 to 7
        // draws only [6, 8), and one that lies wholly inside drawn text gives an empty piece.
        piece(std::max(begin, position), end + 1, bold);
        position = std::max(position, end + 1);
    }
    if (CXLogEnabled(CXLOG_DEBUG))
        CXLogPPDebugF("nLastChar: %d nColorEnd: %d", length, position);
    if (position < length) {
        if (CXLogEnabled(CXLOG_DEBUG))
            CXLogPPDebugF("Normal %d chars of %s", length - position, text.c_str());
        piece(position, length, normal);
    }
    draw->SelectFont(previous);
    return x;
}

// Backgrounds come first and the text last, since a fill after the text would cover it. When
// regions is given nothing is filled; the converted rectangles are handed back by colour instead.
int CPrintUtil::DrawColourRuns(HDC draw, HDC reference, const CFontSpec& font, int x, int y, float s,
                               const std::string& text, const std::vector<TextRun>& runs, double spacingPoints,
                               int clipWidth, std::map<COLORREF, std::vector<RECT>>* regions)
{
    const int* widths = font.Widths();
    int spacing = SpacingUnits(reference, spacingPoints);
    int length = static_cast<int>(text.size());
    auto offsetOf = [&](int index) {
        int w = 0;
        for (int i = 0; i < index && i < length; ++i)
            w += widths[static_cast<unsigned char>(text[i])] + spacing;
        return w;
    };
    int textHeight = font.GetTextMetrics().tmHeight;
    for (const TextRun& run : runs) {
        int left = x + offsetOf(std::max(run.first, 0)) - 10;
        int right;
        // run.last is inclusive, so the right edge comes from the offset of the next character.
        // With the flag set it is pulled back by 10 to meet a run that starts there: that run's
        // left edge is the offset - 10, this right edge the offset - 9.
        if (run.last >= length)
            right = x + offsetOf(length) + widths[static_cast<unsigned char>('i')] / 4;
        else
            right = x + offsetOf(run.last + 1) - (run.flag ? 10 : 0) + 1;
        RECT r{left, y, right, y + static_cast<LONG>(1.05 * textHeight)};
        ConvertRect(draw, reference, r, s);
        if (regions)
            (*regions)[run.colour].push_back(r);
        else
            draw->FillRect(r, run.colour | PALETTERGB_FLAG);
    }
    HFONT previous = draw->SelectFont(font.GetDrawingFont());
    int end = DrawCharacters(draw, reference, widths, x, y, s, text, length, spacingPoints, clipWidth, nullptr);
    draw->SelectFont(previous);
    return end;
}

namespace {

// Keeps a page for the length of a scope and releases it on every way out, including the return
// from inside the rule search. A copy would release the same page twice.
struct PageHold {
    CTXFile& file;
    QVFC::CTranscriptPage* page;
    PageHold(CTXFile& f, int index) : file(f), page(f.GetPage(index)) {}
    ~PageHold()
    {
        if (page)
            file.ReleasePage(page);
    }
    PageHold(const PageHold&) = delete;
    PageHold& operator=(const PageHold&) = delete;
};

std::vector<const QVFC::CNumberedLine*> LinesOf(const QVFC::CTranscriptPage* page)
{
    std::vector<const QVFC::CNumberedLine*> lines;
    for (const QVFC::CNumberedLine* l = page ? page->GetFirstLine() : nullptr; l; l = l->GetNext())
        lines.push_back(l);
    return lines;
}

} // namespace

// Tries a drawn rule, then the certificate words, then a fixed place on the earliest page
// examined. page is written only when a place is chosen, so the caller's value stays if no page is
// examined.
void CPrintUtil::FindCertificateSignature(CTXFile& transcript, int& page, int& line, int& column)
{
    line = -1;
    column = 20;
    int count = transcript.GetPageCount();
    std::vector<int> examined;
    // At most four pages, last first, and never index 0: fifty pages give 49, 48, 47 and 46, a
    // single page gives none.
    for (int index = count - 1; index >= 1 && static_cast<int>(examined.size()) < 4; --index)
        examined.push_back(index);

    // Signature rules: the bottom-most rule of the last page that has one.
    for (int index : examined) {
        PageHold hold(transcript, index);
        auto lines = LinesOf(hold.page);
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            const char* text = (*it)->GetText();
            const char* rule = std::strstr(text, "_____________");
            if (!rule)
                rule = std::strstr(text, "-------------");
            // A rule on a line that also says "DATE" is passed over, and the search goes on
            // upwards from there.
            if (rule && !ContainsNoCase(text, "DATE")) {
                line = (*it)->GetLineNumber();
                column = static_cast<int>(rule - text);
                if (column < 1 || column > 80)
                    column = 20;
                page = index;
                return;
            }
        }
    }

    // The certificate words: the first page (from the end) that names one.
    static const char* const words[] = {"CERTIFICATE", "CERTIFICATION", "certify", "C E R T I F I C A T E",
                                        "C E R T I F I C A T I O N"};
    for (int index : examined) {
        PageHold hold(transcript, index);
        auto lines = LinesOf(hold.page);
        bool named = false;
        for (const auto* l : lines)
            for (const char* w : words)
                named = named || ContainsNoCase(l->GetText(), w).has_value();
        if (!named || lines.empty())
            continue;
        page = index;
        line = lines.back()->GetLineNumber();
        // The bottom-most block of two or more blank lines: its second line.
        for (int i = static_cast<int>(lines.size()) - 1; i >= 1; --i) {
            if (IsBlankText(lines[i]->GetText()) && IsBlankText(lines[i - 1]->GetText())) {
                // If the lines at 10, 11 and 12 are blank, start moves from 11 up to 10 and the
                // line at 11 is chosen. start + 1 is never past i, so the index is valid.
                int start = i - 1;
                while (start > 0 && IsBlankText(lines[start - 1]->GetText()))
                    --start;
                line = lines[start + 1]->GetLineNumber();
                break;
            }
        }
        break;
    }

    // Reached when neither search gave a line number of 1 or more. The place is five lines above
    // the last line of the page: 25 becomes 20, while a last line of 5 or less is kept.
    if (line < 1 && !examined.empty()) {
        PageHold hold(transcript, examined.back());
        auto lines = LinesOf(hold.page);
        if (!lines.empty()) {
            line = lines.back()->GetLineNumber();
            if (line > 5)
                line -= 5;
        }
        page = examined.back();
    }
}

void CPrintUtil::LoadNonSpeakerWordList()
{
    std::vector<std::string>& list = NonSpeakers();
    list.clear();
    if (!QVFC::ShellFoldersInitialised())
        QVFC::InitShellFolderPaths();
    std::string folder = QVFC::ShellFolders().commonAppData;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    std::ifstream in(folder + "NONSPEAKERWORDLIST.TXT");
    std::string entry;
    while (std::getline(in, entry)) {
        // Only the end is trimmed, which also removes the carriage return of a CRLF file; leading
        // spaces stay and become part of what must match.
        while (!entry.empty() && std::isspace(static_cast<unsigned char>(entry.back())))
            entry.pop_back();
        // A blank line would name every line: it names none.
        if (!entry.empty())
            list.push_back(entry);
    }
}

void CPrintUtil::SetNonSpeakerWordList(std::vector<std::string> words)
{
    NonSpeakers() = std::move(words);
}

const std::vector<std::string>& CPrintUtil::NonSpeakerWordList()
{
    return NonSpeakers();
}

// Only the text after the first colon is searched, or the whole line if it has none. The match is
// case-sensitive and may lie anywhere: for "Q: (Recess taken)" the entry "Recess" matches, but "Q"
// does not.
bool CPrintUtil::IsNonSpeakerLine(const std::string& line)
{
    size_t colon = line.find(':');
    std::string rest = colon == std::string::npos ? line : line.substr(colon + 1);
    size_t first = rest.find_first_not_of(" \t");
    rest = first == std::string::npos ? std::string() : rest.substr(first);
    for (const std::string& entry : NonSpeakers())
        if (!entry.empty() && rest.find(entry) != std::string::npos)
            return true;
    return false;
}

// An empty text admits every page. Without a dash the text lists single pages, as in "3, 7,12";
// with one it is a range that may be open at either end: "-4" is up to 4, "7-" is from 7 on.
bool CPrintUtil::IsPageInRange(const std::string& rangeText, int page)
{
    std::string text = Trim(rangeText);
    if (text.empty())
        return true;
    size_t dash = text.find('-');
    if (dash == std::string::npos) {
        size_t start = 0;
        while (start <= text.size()) {
            size_t comma = text.find(',', start);
            std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            if (LeadingNumber(part) == page)
                return true;
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        return false;
    }
    std::string before = Trim(text.substr(0, dash));
    std::string after = text.substr(dash + 1);
    size_t second = after.find('-');
    if (second != std::string::npos)
        after = after.substr(0, second);
    after = Trim(after);
    if (before.empty() && after.empty())
        return true;
    if (before.empty())
        return page <= LeadingNumber(after);
    if (after.empty())
        return page >= LeadingNumber(before);
    long long a = LeadingNumber(before), b = LeadingNumber(after);
    // A range typed backwards still works: "9-5" is taken as 5 to 9.
    if (a > b)
        std::swap(a, b);
    return page >= a && page <= b;
}
