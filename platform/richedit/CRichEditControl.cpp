#include "platform/richedit/CRichEditControl.h"

#include "platform/docfilter/RtfReader.h"
#include "platform/win/Windows1252.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace richedit {

namespace {

std::string ToWindows1252(const std::u32string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        int b = c < 0x80 ? static_cast<int>(c) : CodePointToWindows1252(c);
        out += static_cast<char>(b < 0 ? '?' : b);
    }
    return out;
}

// A laid-out line: [from, to) of the text, `to` past the break or the blank it ended at.
struct Line {
    int32_t from, to, shown;  // shown: the characters drawn (no trailing break or blanks)
};

} // namespace

CRichEditControl::CRichEditControl() = default;

void CRichEditControl::SetDefaultFont(const std::string& face, int points)
{
    m_face = face;
    m_points = points > 0 ? points : 12;
}

bool CRichEditControl::StreamInText(const std::string& rtf)
{
    size_t at = 0;
    return StreamIn([&](char* buffer, long size) {
        long n = static_cast<long>(std::min<size_t>(static_cast<size_t>(size), rtf.size() - at));
        std::memcpy(buffer, rtf.data() + at, static_cast<size_t>(n));
        at += static_cast<size_t>(n);
        return n;
    });
}

bool CRichEditControl::StreamIn(const std::function<long(char*, long)>& read)
{
    m_text.clear();
    m_error = 0;
    std::string bytes;
    char buffer[4096];
    for (;;) {
        long n = read(buffer, sizeof buffer);
        if (n < 0) {
            m_error = static_cast<int>(-n);
            return false;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
        if (bytes.size() > 64u * 1024 * 1024) {
            m_error = 8;
            return false;
        }
    }
    docfilter::FilterDocument document;
    uint32_t result = docfilter::ReadRtf(bytes, document);
    if (result != 0) {
        m_error = static_cast<int>(result);
        return false;
    }
    for (size_t i = 0; i < document.paragraphs.size(); ++i) {
        if (i)
            m_text += '\r';
        m_text += ToWindows1252(document.paragraphs[i].text);
    }
    if (static_cast<int32_t>(m_text.size()) > m_limit)
        m_text.resize(static_cast<size_t>(m_limit));
    return true;
}

std::string CRichEditControl::TextRange(int32_t from, int32_t to) const
{
    from = std::clamp<int32_t>(from, 0, GetTextLength());
    to = to < 0 ? GetTextLength() : std::clamp<int32_t>(to, from, GetTextLength());
    return m_text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

int32_t CRichEditControl::GetLineCount()
{
    return static_cast<int32_t>(std::count(m_text.begin(), m_text.end(), '\r')) + 1;
}

int32_t CRichEditControl::FormatRangeCall(bool render, const FormatRange* range)
{
    if (!range || !range->target)
        return 0;
    gdi::HDC target = range->target;
    int32_t length = GetTextLength();
    int32_t end = range->cpMax < 0 ? length : std::min(range->cpMax, length);
    int32_t cp = std::clamp<int32_t>(range->cpMin, 0, length);
    if (cp >= end)
        return end;

    // Measured on the target in its device units.
    int tx = target->GetDeviceCaps(gdi::LOGPIXELSX), ty = target->GetDeviceCaps(gdi::LOGPIXELSY);
    auto toTargetX = [&](long twips) { return static_cast<long>(static_cast<long long>(twips) * tx / 1440); };
    auto toTargetY = [&](long twips) { return static_cast<long>(static_cast<long long>(twips) * ty / 1440); };
    long width = toTargetX(range->rc.right - range->rc.left);
    long height = toTargetY(range->rc.bottom - range->rc.top);
    gdi::HFONT font = gdi::CreateFont(-(m_points * ty + 36) / 72, 0, 0, 0, gdi::FW_NORMAL, 0, 0, 0, gdi::ANSI_CHARSET,
                                      gdi::OUT_TT_PRECIS, gdi::CLIP_DEFAULT_PRECIS, gdi::PROOF_QUALITY, 0,
                                      m_face.c_str());
    gdi::HFONT previous = target->SelectFont(font);
    gdi::TEXTMETRICA tm;
    target->GetTextMetrics(tm);
    int widths[256];
    target->GetCharWidth(0, 255, widths);
    target->SelectFont(previous);
    long lineHeight = std::max<long>(1, tm.tmHeight + tm.tmExternalLeading);
    if (width <= 0 || height < lineHeight)
        return cp;

    std::vector<Line> lines;
    long used = 0;
    while (cp < end && used + lineHeight <= height) {
        int32_t from = cp;
        long w = 0;
        int32_t lastBreak = -1;  // a blank the line may end after
        int32_t i = from;
        for (; i < end && m_text[static_cast<size_t>(i)] != '\r'; ++i) {
            unsigned char c = static_cast<unsigned char>(m_text[static_cast<size_t>(i)]);
            if (w + widths[c] > width && c != ' ')
                break;
            if (c == ' ')
                lastBreak = i;
            w += widths[c];
        }
        Line line;
        if (i < end && m_text[static_cast<size_t>(i)] == '\r') {
            line = Line{from, i + 1, i - from};
        } else if (i >= end) {
            line = Line{from, end, end - from};
        } else if (lastBreak >= from) {
            line = Line{from, lastBreak + 1, lastBreak - from};
        } else {
            line = Line{from, std::max(i, from + 1), std::max(i, from + 1) - from};  // a word wider than the line
        }
        while (line.shown > 0 && m_text[static_cast<size_t>(line.from + line.shown - 1)] == ' ')
            --line.shown;
        lines.push_back(line);
        cp = line.to;
        used += lineHeight;
    }

    if (render && range->draw) {
        gdi::HDC draw = range->draw;
        int dx = draw->GetDeviceCaps(gdi::LOGPIXELSX), dy = draw->GetDeviceCaps(gdi::LOGPIXELSY);
        double sx = static_cast<double>(dx) / tx, sy = static_cast<double>(dy) / ty;
        gdi::HFONT drawFont = draw == target ? font
                                             : gdi::CreateFont(static_cast<int>(std::lround(-(m_points * dy) / 72.0)),
                                                               0, 0, 0, gdi::FW_NORMAL, 0, 0, 0, gdi::ANSI_CHARSET,
                                                               gdi::OUT_TT_PRECIS, gdi::CLIP_DEFAULT_PRECIS,
                                                               gdi::PROOF_QUALITY, 0, m_face.c_str());
        gdi::HFONT was = draw->SelectFont(drawFont);
        int oldBk = draw->SetBkMode(gdi::TRANSPARENT);
        UINT oldAlign = draw->SetTextAlign(gdi::TA_LEFT | gdi::TA_TOP);
        long left = static_cast<long>(static_cast<long long>(range->rc.left) * dx / 1440);
        long top = static_cast<long>(static_cast<long long>(range->rc.top) * dy / 1440);
        for (size_t n = 0; n < lines.size(); ++n) {
            const Line& line = lines[n];
            if (line.shown <= 0)
                continue;
            std::vector<int> advances;
            advances.reserve(static_cast<size_t>(line.shown));
            double x = 0;
            int placed = 0;
            for (int32_t k = 0; k < line.shown; ++k) {
                x += widths[static_cast<unsigned char>(m_text[static_cast<size_t>(line.from + k)])] * sx;
                int next = static_cast<int>(std::lround(x));
                advances.push_back(next - placed);
                placed = next;
            }
            int y = static_cast<int>(top + std::lround(static_cast<double>(n) * lineHeight * sy));
            draw->ExtTextOut(static_cast<int>(left), y, 0, nullptr, m_text.data() + line.from, line.shown,
                             advances.data());
        }
        draw->SetTextAlign(oldAlign);
        draw->SetBkMode(oldBk);
        draw->SelectFont(was);
    }
    return cp;
}

} // namespace richedit
