/*
 * Loads RTF into one Windows-1252 string, with paragraphs parted by '\r' and their runs and
 * formats kept beside it, and lays it out page by page. StreamIn replaces the content;
 * FormatRangeCall starts at a character position, breaks lines with Pango at the target device's
 * resolution, fills the rectangle and returns the position where the next page starts. Drawing is
 * optional and scales the target's layout to the drawing device, so line and page breaks do not
 * depend on where the page is shown.
 */
#include "platform/richedit/CRichEditControl.h"

#include "platform/docfilter/RtfReader.h"
#include "platform/win/Windows1252.h"

#include <pango/pango.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace richedit {

namespace {

// Writes exactly one byte per code point, with '?' for what the code page lacks. Positions counted
// in a paragraph's characters therefore also serve as byte offsets into m_text.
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

// A character format made concrete with the control's defaults: the face, its size in points
// × 2 and whether the colour is the automatic one (black).
struct Style {
    std::string face;
    int halfPoints;
    bool bold, italic, underline;
    gdi::COLORREF colour;
};

// One line of a laid-out paragraph: its first character (of the paragraph), its box and
// baseline and its runs in visual order with their x, all in pango units of the target.
struct LaidRun {
    // Measured from the layout's left edge; the paragraph's left indent is added when drawing.
    int x;
    PangoGlyphItem* glyphs;  // owned by the layout
};
struct LaidLine {
    int32_t first = 0;
    int top = 0, height = 0, baseline = 0;
    std::vector<LaidRun> runs;
};

// A line placed on the page: the paragraph and the line, and its top below the rectangle's
// (target units).
struct Placed {
    size_t paragraph;
    size_t line;
    double top;
};

// Justified text falls to the default and is left-aligned here; FormatRangeCall turns
// justification on separately.
PangoAlignment AlignmentOf(docfilter::FilterParagraphFormat::Alignment a)
{
    switch (a) {
    case docfilter::FilterParagraphFormat::eCentre: return PANGO_ALIGN_CENTER;
    case docfilter::FilterParagraphFormat::eRight: return PANGO_ALIGN_RIGHT;
    default: return PANGO_ALIGN_LEFT;
    }
}

// The lines of the laid-out paragraph with their runs.
std::vector<LaidLine> Lines(PangoLayout* layout, const std::vector<int32_t>& charOfByte)
{
    std::vector<LaidLine> lines;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    LaidLine current;
    bool atLineStart = true;
    for (;;) {
        if (atLineStart) {
            PangoRectangle logical{};
            pango_layout_iter_get_line_extents(it, nullptr, &logical);
            current.top = logical.y;
            current.height = logical.height;
            current.baseline = pango_layout_iter_get_baseline(it);
            PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
            // Pango gives the line start as a byte index. The limit keeps the index of an empty
            // last line on the closing entry of charOfByte, which holds the paragraph's length.
            current.first = charOfByte[std::min<size_t>(static_cast<size_t>(line->start_index), charOfByte.size() - 1)];
            atLineStart = false;
        }
        if (PangoGlyphItem* run = pango_layout_iter_get_run_readonly(it)) {
            PangoRectangle logical{};
            pango_layout_iter_get_run_extents(it, nullptr, &logical);
            current.runs.push_back({logical.x, run});
        } else {
            // Every line ends with an empty run.
            lines.push_back(std::move(current));
            // A moved-from line has unspecified content, so a new one is assigned before more runs
            // are added.
            current = LaidLine();
            atLineStart = true;
        }
        if (!pango_layout_iter_next_run(it))
            break;
    }
    if (!atLineStart)
        lines.push_back(std::move(current));
    pango_layout_iter_free(it);
    return lines;
}

} // namespace

CRichEditControl::CRichEditControl() = default;

// A size of zero or less becomes 12 points. The defaults are read during layout, so a change also
// affects text that is already loaded.
void CRichEditControl::SetDefaultFont(const std::string& face, int points)
{
    m_face = face;
    m_points = points > 0 ? points : 12;
}

// Feeds StreamIn from memory. For 5000 bytes and its 4096-byte buffer the reader returns 4096,
// then 904, then 0, which ends the loop.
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

// The reader returns the number of bytes it stored, 0 at the end, or a negative value whose
// positive counterpart goes to m_error. The whole input is collected before parsing, and input
// above 64 MiB is refused with error 8. On each failure the text is left empty, as it is cleared
// first.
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
    m_paragraphs.clear();
    for (size_t i = 0; i < document.paragraphs.size(); ++i) {
        if (i)
            m_text += '\r';
        Paragraph paragraph;
        // start counts the separators before it: "abc" and "def" become "abc\rdef" with starts 0
        // and 4. The separator belongs to neither paragraph's length.
        paragraph.start = static_cast<int32_t>(m_text.size());
        m_text += ToWindows1252(document.paragraphs[i].text);
        paragraph.length = static_cast<int32_t>(m_text.size()) - paragraph.start;
        paragraph.runs = std::move(document.paragraphs[i].runs);
        paragraph.format = document.paragraphs[i].format;
        m_paragraphs.push_back(std::move(paragraph));
    }
    // Keeps at least one paragraph, so that back() below and the search for the first paragraph
    // have something to work on.
    if (m_paragraphs.empty())
        m_paragraphs.push_back(Paragraph());
    // Cuts text and paragraphs to the same limit. With "abc\rdef" and a limit of 5 the text
    // becomes "abc\rd" and the second paragraph's length 1; with a limit of 3 the second paragraph
    // is dropped. Runs may still start past the shortened length, which the layout allows for.
    if (static_cast<int32_t>(m_text.size()) > m_limit) {
        m_text.resize(static_cast<size_t>(m_limit));
        while (m_paragraphs.size() > 1 && m_paragraphs.back().start > m_limit)
            m_paragraphs.pop_back();
        Paragraph& last = m_paragraphs.back();
        last.length = std::min(last.length, m_limit - last.start);
    }
    return true;
}

// A negative end means the end of the text, and an end before the start gives an empty string.
std::string CRichEditControl::TextRange(int32_t from, int32_t to) const
{
    from = std::clamp<int32_t>(from, 0, GetTextLength());
    to = to < 0 ? GetTextLength() : std::clamp<int32_t>(to, from, GetTextLength());
    return m_text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

// Counts the separators plus one, so empty text has one line. Lines made by wrapping are not
// counted.
int32_t CRichEditControl::GetLineCount()
{
    return static_cast<int32_t>(std::count(m_text.begin(), m_text.end(), '\r')) + 1;
}

// Returns the position at which the next call should start. A missing range or target gives 0, a
// start at or past the end gives the end, and an empty rectangle gives the start unchanged.
// Without render the same layout is done and the same position returned, but nothing is drawn.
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

    // Laid out at the target's resolution in its device units.
    const int tx = target->GetDeviceCaps(gdi::LOGPIXELSX), ty = target->GetDeviceCaps(gdi::LOGPIXELSY);
    // The rectangle and indents are in twips, 1440 to the inch: 720 twips at 600 dpi are 300
    // units.
    auto toTargetX = [&](long twips) { return static_cast<double>(twips) * tx / 1440.0; };
    auto toTargetY = [&](long twips) { return static_cast<double>(twips) * ty / 1440.0; };
    const double width = toTargetX(range->rc.right - range->rc.left);
    const double height = toTargetY(range->rc.bottom - range->rc.top);
    if (width <= 0 || height <= 0)
        return cp;

    // An empty face, a size of zero and the automatic colour are replaced by the control's
    // defaults here, so layout and drawing get the same values.
    auto styleOf = [&](const docfilter::FilterCharFormat& f) {
        return Style{f.face.empty() ? m_face : f.face, f.halfPoints > 0 ? f.halfPoints : m_points * 2, f.bold,
                     f.italic, f.underline, f.autoColour ? gdi::RGB(0, 0, 0) : static_cast<gdi::COLORREF>(f.colour)};
    };
    // The last run that starts at or before the position wins, which needs the runs in ascending
    // order. A position before the first run gets the default format.
    auto formatAt = [](const Paragraph& p, int32_t at) -> docfilter::FilterCharFormat {
        docfilter::FilterCharFormat format;
        for (const docfilter::FilterRun& run : p.runs)
            if (static_cast<int32_t>(run.at) <= at)
                format = run.format;
        return format;
    };
    // The family each face resolves to, asked before the measuring layout is taken.
    std::map<std::tuple<std::string, bool, bool>, std::string> families;
    auto familyOf = [&](const Style& st) -> const std::string& {
        auto key = std::make_tuple(st.face, st.bold, st.italic);
        auto found = families.find(key);
        if (found == families.end()) {
            gdi::HFONT font = gdi::CreateFont(-100, 0, 0, 0, st.bold ? gdi::FW_BOLD : gdi::FW_NORMAL, st.italic, 0, 0,
                                              gdi::ANSI_CHARSET, gdi::OUT_TT_PRECIS, gdi::CLIP_DEFAULT_PRECIS,
                                              gdi::PROOF_QUALITY, 0, st.face.c_str());
            found = families.emplace(key, font->ResolvedFamily()).first;
        }
        return found->second;
    };

    // The paragraph that holds cp, then those after it.
    size_t first = 0;
    while (first + 1 < m_paragraphs.size() && m_paragraphs[first + 1].start <= cp)
        ++first;
    // Fills the cache for each run of the paragraphs this call can reach. The default style is
    // added after the loop for paragraphs without runs, so the lookups during layout find their
    // entry and create no font.
    for (size_t i = first; i < m_paragraphs.size() && m_paragraphs[i].start < end; ++i)
        for (const docfilter::FilterRun& run : m_paragraphs[i].runs)
            familyOf(styleOf(run.format));
    familyOf(styleOf({}));

    // Each paragraph's layout lives until the page is drawn.
    struct Laid {
        // The runs in lines point into this layout. Moving a Laid moves only the pointer to the
        // layout, so they stay valid while laid grows.
        std::unique_ptr<PangoLayout, void (*)(gpointer)> layout{nullptr, g_object_unref};
        std::vector<int32_t> charOfByte;
        std::vector<LaidLine> lines;
        double left = 0;  // the left indent, target units
    };
    // Entry k belongs to m_paragraphs[first + k]; drawing relies on this to get back to the text.
    std::vector<Laid> laid;
    std::vector<Placed> placed;
    int32_t next = cp;
    gdi::WithMeasuringLayout([&](PangoLayout* measuring) {
        PangoContext* context = pango_layout_get_context(measuring);
        double used = 0;
        for (size_t i = first; i < m_paragraphs.size(); ++i) {
            const Paragraph& p = m_paragraphs[i];
            if (p.start >= end) {
                next = end;
                return;
            }
            const docfilter::FilterParagraphFormat& f = p.format;
            Laid one;
            one.layout.reset(pango_layout_new(context));
            PangoLayout* layout = one.layout.get();
            std::string utf8 = gdi::DrawableUtf8(m_text.substr(static_cast<size_t>(p.start), static_cast<size_t>(p.length)));
            // Two maps between UTF-8 bytes and characters, each with a closing entry for the end.
            // For "aéb", whose bytes number four, charOfByte is 0, 1, 1, 2, 3 and byteOfChar is 0,
            // 1, 3, 4. The second has room for one code point per byte of m_text, so DrawableUtf8
            // has to keep that count.
            one.charOfByte.assign(utf8.size() + 1, p.length);
            std::vector<int> byteOfChar(static_cast<size_t>(p.length) + 1, static_cast<int>(utf8.size()));
            for (size_t b = 0, c = 0; b < utf8.size(); ++b) {
                // Bytes of the form 10xxxxxx continue a character; any other byte starts one.
                if ((static_cast<unsigned char>(utf8[b]) & 0xC0) != 0x80) {
                    byteOfChar[c] = static_cast<int>(b);
                    ++c;
                }
                one.charOfByte[b] = static_cast<int32_t>(c) - 1;
            }
            pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
            // The paragraph's first format also sizes an empty paragraph's line.
            const Style lead = styleOf(p.runs.empty() ? docfilter::FilterCharFormat() : p.runs.front().format);
            PangoFontDescription* description = pango_font_description_new();
            pango_font_description_set_family(description, familyOf(lead).c_str());
            // Half points divided by 144 are inches: 24 half points at 600 dpi are 100 units, then
            // scaled to Pango units.
            pango_font_description_set_absolute_size(description, lead.halfPoints * ty / 144.0 * PANGO_SCALE);
            pango_font_description_set_weight(description, lead.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
            pango_font_description_set_style(description, lead.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
            pango_layout_set_font_description(layout, description);
            pango_font_description_free(description);
            PangoAttrList* attributes = pango_attr_list_new();
            for (size_t r = 0; r < p.runs.size(); ++r) {
                const Style st = styleOf(p.runs[r].format);
                const int32_t from = std::min<int32_t>(static_cast<int32_t>(p.runs[r].at), p.length);
                // A run reaches to the start of the next one, the last to the end of the
                // paragraph. Both ends are held to the paragraph's length, so runs cut off by the
                // text limit come out empty and are skipped.
                const int32_t to = r + 1 < p.runs.size() ? std::min<int32_t>(static_cast<int32_t>(p.runs[r + 1].at), p.length)
                                                         : p.length;
                if (from >= to)
                    continue;
                auto add = [&](PangoAttribute* a) {
                    a->start_index = static_cast<guint>(byteOfChar[static_cast<size_t>(from)]);
                    a->end_index = static_cast<guint>(byteOfChar[static_cast<size_t>(to)]);
                    // The list takes ownership of the attribute. Colour and underline are not
                    // passed to Pango; drawing takes them from the run's format.
                    pango_attr_list_insert(attributes, a);
                };
                add(pango_attr_family_new(familyOf(st).c_str()));
                add(pango_attr_size_new_absolute(static_cast<int>(st.halfPoints * ty / 144.0 * PANGO_SCALE)));
                add(pango_attr_weight_new(st.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL));
                add(pango_attr_style_new(st.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL));
            }
            pango_layout_set_attributes(layout, attributes);
            pango_attr_list_unref(attributes);
            // pango indents the first line by a positive indent and the others by a negative one:
            // a hanging first line moves the layout's left edge to it.
            const double firstIndent = toTargetX(f.firstIndent);
            // With a left indent of 720 twips and a first indent of -360, the layout starts at 360
            // twips. Pango's negative indent then moves the following lines in by 360, to 720.
            one.left = std::max(0.0, toTargetX(f.leftIndent) + std::min(0.0, firstIndent));
            // Indents wider than the rectangle would give a negative width, and Pango takes -1 as
            // no wrapping at all; one unit is the least.
            const double lineWidth = std::max(1.0, width - one.left - toTargetX(f.rightIndent));
            pango_layout_set_width(layout, static_cast<int>(lineWidth * PANGO_SCALE));
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
            pango_layout_set_alignment(layout, AlignmentOf(f.alignment));
            pango_layout_set_justify(layout, f.alignment == docfilter::FilterParagraphFormat::eJustify);
            pango_layout_set_indent(layout, static_cast<int>(firstIndent * PANGO_SCALE));
            one.lines = Lines(layout, one.charOfByte);
            // The place this paragraph will take in laid. Each way out of the loop below must
            // therefore push it, or the placed lines would refer to a missing entry.
            const size_t index = laid.size();
            for (size_t l = 0; l < one.lines.size(); ++l) {
                const LaidLine& line = one.lines[l];
                const int32_t at = p.start + line.first;
                // A paragraph continued from an earlier page is laid out whole again, so its
                // breaks stay the same, and lines that end before cp are skipped. With lines
                // starting at 0, 40 and 80 and cp at 50, the first is skipped and the second is
                // kept whole. The last line is kept even when cp is on the separator.
                if (i == first && at < cp && l + 1 < one.lines.size() && p.start + one.lines[l + 1].first <= cp)
                    continue;  // on an earlier page
                if (at >= end) {
                    next = end;
                    laid.push_back(std::move(one));
                    return;
                }
                // Only the paragraph's first line carries the space before it, so a continuation
                // on a new page starts at the top.
                const double before = l == 0 ? toTargetY(f.spaceBefore) : 0;
                const double h = static_cast<double>(line.height) / PANGO_SCALE;
                if (used + before + h > height && !placed.empty()) {
                    // What does not fit starts the next page. A line taller than the whole
                    // rectangle stands alone on its page, so that every page moves on.
                    next = at;
                    laid.push_back(std::move(one));
                    return;
                }
                placed.push_back({index, l, used + before});
                used += before + h;
            }
            used += toTargetY(f.spaceAfter);
            // The extra one steps over the separator; the last paragraph has none, and the minimum
            // brings the result back to the end.
            next = std::min(end, p.start + p.length + 1);
            laid.push_back(std::move(one));
        }
    });

    if (render && range->draw && !placed.empty()) {
        gdi::HDC draw = range->draw;
        const int dx = draw->GetDeviceCaps(gdi::LOGPIXELSX), dy = draw->GetDeviceCaps(gdi::LOGPIXELSY);
        // Ratio of drawing to target resolution: a page laid out at 600 dpi and shown at 96 is
        // scaled by 0.16.
        const double sx = static_cast<double>(dx) / tx, sy = static_cast<double>(dy) / ty;
        const double left = static_cast<double>(range->rc.left) * dx / 1440.0;
        const double top = static_cast<double>(range->rc.top) * dy / 1440.0;
        // Font, colours, background mode and alignment belong to the caller and are put back after
        // the last line.
        gdi::HFONT was = draw->GetCurrentFont();
        const gdi::COLORREF oldColour = draw->GetTextColor();
        const int oldBk = draw->SetBkMode(gdi::TRANSPARENT);
        const UINT oldAlign = draw->SetTextAlign(gdi::TA_LEFT | gdi::TA_BASELINE);
        std::map<std::tuple<std::string, int, bool, bool, bool>, gdi::HFONT> fonts;
        for (const Placed& at : placed) {
            const Laid& one = laid[at.paragraph];
            const Paragraph& p = m_paragraphs[first + at.paragraph];
            const LaidLine& line = one.lines[at.line];
            // Only the distance from the line's top to its baseline comes from the layout. The
            // line's place on the page comes from at.top, as lines skipped above it must leave no
            // gap.
            const double baseline = top + (at.top + static_cast<double>(line.baseline - line.top) / PANGO_SCALE) * sy;
            const char* utf8 = pango_layout_get_text(one.layout.get());
            for (const LaidRun& run : line.runs) {
                PangoItem* item = run.glyphs->item;
                // The item's offset is in bytes of the UTF-8 text, while formats and m_text are
                // addressed by character.
                const int32_t from = one.charOfByte[static_cast<size_t>(item->offset)];
                const int32_t count = std::min<int32_t>(item->num_chars, p.length - from);
                if (count <= 0)
                    continue;
                // Pango fills one width per character of the item, so the array needs num_chars
                // entries even if fewer are drawn.
                std::vector<int> logical(static_cast<size_t>(item->num_chars));
                pango_glyph_item_get_logical_widths(run.glyphs, utf8, logical.data());
                const Style st = styleOf(formatAt(p, from));
                // Colour is left out of the key because it does not change the font; it is set for
                // each run.
                auto key = std::make_tuple(st.face, st.halfPoints, st.bold, st.italic, st.underline);
                auto font = fonts.find(key);
                if (font == fonts.end())
                    font = fonts.emplace(key, gdi::CreateFont(static_cast<int>(std::lround(-st.halfPoints * dy / 144.0)), 0,
                                                              0, 0, st.bold ? gdi::FW_BOLD : gdi::FW_NORMAL, st.italic,
                                                              st.underline, 0, gdi::ANSI_CHARSET, gdi::OUT_TT_PRECIS,
                                                              gdi::CLIP_DEFAULT_PRECIS, gdi::PROOF_QUALITY, 0,
                                                              st.face.c_str()))
                               .first;
                draw->SelectFont(font->second);
                draw->SetTextColor(st.colour);
                // Each character at pango's place for it, rounded as the pen moves.
                const double x0 = left + (one.left + static_cast<double>(run.x) / PANGO_SCALE) * sx;
                std::vector<int> advances;
                advances.reserve(static_cast<size_t>(count));
                double x = 0;
                int drawn = 0;
                // Rounds the running position and not each width, so errors do not add up. Three
                // widths of 3.4 end at 3.4, 6.8 and 10.2, giving advances 3, 4 and 3, 10 in all;
                // rounding each alone would give 9.
                for (int32_t k = 0; k < count; ++k) {
                    x += static_cast<double>(logical[static_cast<size_t>(k)]) / PANGO_SCALE * sx;
                    const int nextX = static_cast<int>(std::lround(x));
                    advances.push_back(nextX - drawn);
                    drawn = nextX;
                }
                // Draws the Windows-1252 bytes of m_text, not the UTF-8 copy, so count is both the
                // bytes and the entries in advances.
                draw->ExtTextOut(static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(baseline)), 0, nullptr,
                                 m_text.data() + p.start + from, count, advances.data());
            }
        }
        draw->SetTextAlign(oldAlign);
        draw->SetBkMode(oldBk);
        draw->SetTextColor(oldColour);
        draw->SelectFont(was);
    }
    return next;
}

} // namespace richedit
