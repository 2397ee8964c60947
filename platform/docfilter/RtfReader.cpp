/*
 * Turns RTF bytes into formatted paragraphs of a FilterDocument in one forward pass. A stack of
 * group states mirrors the braces: an opening brace copies the state on top and a closing one
 * drops it, so formatting and destination set inside a group end with it. Text bytes and \'hh
 * escapes are decoded by Byte, control words are acted on by Word, and the characters of both
 * reach Char, which routes them by the current group's destination. The font and colour tables,
 * code page and default font belong to the parser, not to a group, and are looked up as text is
 * added, so they must come before the text that uses them.
 */
#include "platform/docfilter/RtfReader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "platform/docfilter/DocFilterTypes.h"
#include "platform/docfilter/ParagraphBuilder.h"
#include "platform/docfilter/TextReader.h"

namespace docfilter {

namespace {

// The target of a HYPERLINK instruction's rest: its quoted (or first) word, a place inside the
// document as "#\\l name" so that it reads as the display engine's links to bookmarks do.
std::string LinkTarget(const std::string& rest)
{
    size_t at = rest.find_first_not_of(' ');
    bool local = false;
    // The instruction \l "Chapter1" gives #\l Chapter1, while "a b.htm" \o "tip" gives a b.htm, as
    // whatever follows the first word is ignored.
    if (at != std::string::npos && rest.compare(at, 2, "\\l") == 0) {
        local = true;
        at = rest.find_first_not_of(' ', at + 2);
    }
    // Nothing but blanks, or a bare \l, gives an empty target, and rest[at] below needs a valid
    // position.
    if (at == std::string::npos)
        return std::string();
    std::string target;
    if (rest[at] == '"') {
        // A quote that is never closed takes the rest of the instruction as the target.
        size_t end = rest.find('"', at + 1);
        target = rest.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    } else {
        size_t end = rest.find(' ', at);
        target = rest.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }
    return local ? "#\\l " + target : target;
}

// Where the characters of a group go. Nested groups inherit it, so the inner groups of a skipped
// destination are skipped as well, unless one of them names a destination of its own.
enum class Destination { Text, Skip, FieldInstruction, BookmarkStart, BookmarkEnd, FontTable, ColourTable };

// The character format as the group holds it: the font by its number in the font table, the
// colour by its index in the colour table (0: automatic).
struct CharState {
    bool bold = false, italic = false, underline = false;
    int halfPoints = 0;  // the reader's default until \fs
    long font = -1;
    long colour = 0;
};

struct GroupState {
    Destination destination = Destination::Text;
    int unicodeSkip = 1;
    bool field = false;          // this group is a \field
    bool fieldIsLink = false;    // its instruction was HYPERLINK
    std::string linkTarget;      // that instruction's target (\\l "name" for a place inside)
    bool linkResult = false;     // this group is the \fldrslt of a link
    std::string collected;       // text of an instruction or a bookmark name
    CharState chars;
    FilterParagraphFormat paragraph;
};

// Destinations whose text is not the document's.
constexpr std::array<std::string_view, 26> kSkipped{
    "stylesheet", "info",       "pict",        "object",   "objdata",
    "header",   "footer",   "headerl",    "headerr",    "headerf",     "footerl",  "footerr",
    "footerf",  "themedata", "datastore", "xmlnstbl",   "listtable",   "listoverridetable",
    "rsidtbl",  "generator", "latentstyles", "mmathPr", "filetbl",     "revtbl",   "colorschememapping",
    "fldtype"};

bool Skipped(std::string_view word)
{
    // Whole words are compared, so each variant such as headerl needs its own entry in the list.
    for (std::string_view s : kSkipped)
        if (word == s)
            return true;
    return false;
}

class RtfParser {
public:
    RtfParser(std::string_view bytes, FilterDocument& document) : m_in(bytes), m_out(document) {}

    uint32_t Run()
    {
        // A base state below the outermost group, so that State() has an element even for text
        // outside braces.
        m_stack.push_back(GroupState());
        while (m_at < m_in.size()) {
            char c = m_in[m_at++];
            if (c == '{') {
                // The base state takes one place of the stack, so 256 nested groups are accepted
                // and the 257th is damaged. The return leaves the paragraphs read so far in the
                // document.
                if (static_cast<int>(m_stack.size()) > kMaxRtfDepth)
                    return VT_ERR_DAMAGED;
                GroupState inner = m_stack.back();
                // A nested group that kept linkResult would end the hyperlink stretch when it
                // closes, before the \fldrslt group that began it does.
                inner.field = inner.fieldIsLink = inner.linkResult = false;
                inner.collected.clear();
                inner.linkTarget.clear();
                m_stack.push_back(inner);
                // A destination word counts as such only at the head of its group, so this flag
                // holds until the first text, symbol or word. Line ends of the file leave it set.
                m_destinationNext = true;
            } else if (c == '}') {
                CloseGroup();
                if (m_stack.empty())
                    break;  // the document's last group; what follows is not read
            } else if (c == '\\') {
                ControlSymbolOrWord();
            } else if (c == '\r' || c == '\n') {
                // Line ends of the file are no text.
            } else {
                Byte(static_cast<unsigned char>(c));
            }
        }
        // Ends a last paragraph that has no \par of its own.
        m_out.Break();
        return VT_OK;
    }

private:
    GroupState& State() { return m_stack.back(); }

    void CloseGroup()
    {
        // The state is moved out before the pop because its collected text and link flag are still
        // needed, while the parent has to be on top to receive the result.
        GroupState closed = std::move(m_stack.back());
        m_stack.pop_back();
        m_destinationNext = false;
        if (m_stack.empty())
            return;
        GroupState& parent = m_stack.back();
        switch (closed.destination) {
        case Destination::FieldInstruction: {
            size_t start = closed.collected.find_first_not_of(' ');
            // In {\field{\*\fldinst HYPERLINK "x"}{\fldrslt text}} the target is stored on the
            // \field group, where the \fldrslt group finds it. The instruction therefore has to
            // close before the result opens.
            if (start != std::string::npos && closed.collected.compare(start, 9, "HYPERLINK") == 0) {
                parent.fieldIsLink = true;
                parent.linkTarget = LinkTarget(closed.collected.substr(start + 9));
            }
            break;
        }
        case Destination::BookmarkStart:
            // A bookmark counts only where the surrounding group holds document text; inside a
            // skipped destination or a table it leaves no tag.
            if (parent.destination == Destination::Text)
                m_out.Tag(true, "bookmark", closed.collected);
            break;
        case Destination::BookmarkEnd:
            if (parent.destination == Destination::Text)
                m_out.Tag(false, "bookmark");
            break;
        default:
            break;
        }
        if (closed.linkResult)
            m_out.Tag(false, "hyperlink");
    }

    // A character of the document in the current group.
    void Char(char32_t c)
    {
        GroupState& s = State();
        // Fallback characters are counted here, after decoding, so a fallback written as \'80
        // counts as one character just as a plain ? does.
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        switch (s.destination) {
        case Destination::Text:
            // The format is resolved anew for each character, so a change of font, size or colour
            // takes effect at the next character without any action when the word is read.
            m_out.Format(Resolve(s.chars));
            m_out.SetParagraphFormat(s.paragraph);  // a last paragraph may end without \par
            m_out.Add(c);
            break;
        case Destination::FontTable:
            // "{\f1\fswiss Arial;}": the name up to the semicolon.
            if (c == U';') {
                // The first definition of a font number wins. A name without a number is dropped,
                // and the table size is capped so that a file cannot grow it without end.
                if (m_fontNumber >= 0 && !m_fonts.count(m_fontNumber) && m_fonts.size() < 4096)
                    m_fonts[m_fontNumber] = m_fontName;
                m_fontName.clear();
            } else if (c >= 0x20 && m_fontName.size() < 64) {
                // Face names are kept as ASCII; any other character becomes one question mark.
                m_fontName += c < 0x80 ? static_cast<char>(c) : '?';
            }
            break;
        case Destination::ColourTable:
            if (c == U';' && m_colours.size() < 4096) {
                // Red is in the lowest byte: \red255\green128\blue0; is stored as 0x0080FF. An
                // entry without components, such as the usual first one, is stored as automatic,
                // but still takes its index.
                m_colours.push_back(m_colourSet ? (m_blue << 16 | m_green << 8 | m_red) : kAutoColour);
                m_red = m_green = m_blue = 0;
                m_colourSet = false;
            }
            break;
        case Destination::FieldInstruction:
        case Destination::BookmarkStart:
        case Destination::BookmarkEnd:
            // Instructions and bookmark names keep their ASCII characters only, up to 4096 of
            // them.
            if (c < 0x80 && s.collected.size() < 4096)
                s.collected.push_back(static_cast<char>(c));
            break;
        case Destination::Skip:
            break;
        }
    }

    void Byte(unsigned char b)
    {
        m_destinationNext = false;
        // ASCII is the same in the supported code pages and needs no decoding.
        if (b < 0x80) {
            Char(b);
            return;
        }
        if (m_codePage == 65001) {
            // UTF-8 bytes in the text: gather a sequence, decode it whole.
            m_utf8.push_back(static_cast<char>(b));
            std::u32string decoded;
            // The first byte tells the length: E2 waits for two more bytes, and E2 82 AC then
            // gives U+20AC. A byte that cannot start a sequence has length 1 and is decoded at
            // once, giving an asterisk.
            size_t need = (m_utf8[0] & 0xE0) == 0xC0 ? 2 : (m_utf8[0] & 0xF0) == 0xE0 ? 3
                        : (m_utf8[0] & 0xF8) == 0xF0 ? 4 : 1;
            if (m_utf8.size() < need)
                return;
            DecodeText(m_utf8, VT_CHARSET_UTF8, decoded);
            m_utf8.clear();
            for (char32_t c : decoded)
                Char(c);
            return;
        }
        std::u32string decoded;
        if (m_codePage == 1252)
            DecodeText(std::string(1, static_cast<char>(b)), VT_CHARSET_WINDOWS1252, decoded);
        else if (m_codePage == 28591)
            decoded.push_back(b);
        else
            decoded.push_back(U'*');
        Char(decoded.empty() ? U'*' : decoded[0]);
    }

    void ControlSymbolOrWord()
    {
        if (m_at >= m_in.size())
            return;
        char c = m_in[m_at];
        // A backslash before a non-letter is a symbol of exactly one character, with no parameter
        // and no delimiting space.
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++m_at;
            Symbol(c);
            return;
        }
        std::string word;
        while (m_at < m_in.size() && std::isalpha(static_cast<unsigned char>(m_in[m_at])) &&
               word.size() < 32)
            word.push_back(m_in[m_at++]);
        bool hasParameter = false;
        long parameter = 0;
        bool negative = false;
        if (m_at < m_in.size() && m_in[m_at] == '-') {
            negative = true;
            ++m_at;
        }
        int digits = 0;
        while (m_at < m_in.size() && std::isdigit(static_cast<unsigned char>(m_in[m_at]))) {
            // Digits past the tenth are consumed but not counted, which keeps the value from
            // overflowing a 64-bit long and the surplus digits out of the text.
            if (digits++ < 10)
                parameter = parameter * 10 + (m_in[m_at] - '0');
            hasParameter = true;
            ++m_at;
        }
        if (negative)
            parameter = -parameter;
        // Only one space is the delimiter: \b0 followed by two spaces leaves one space as text.
        if (m_at < m_in.size() && m_in[m_at] == ' ')
            ++m_at;  // the delimiter belongs to the word
        Word(word, hasParameter, parameter);
    }

    void Symbol(char c)
    {
        bool first = m_destinationNext;
        m_destinationNext = false;
        switch (c) {
        // An escaped brace or backslash goes straight to Char as text, so it neither opens nor
        // closes a group.
        case '\\': case '{': case '}': Char(static_cast<unsigned char>(c)); break;
        case '~': Char(0xA0); break;
        case '_': Char(U'-'); break;
        case '-': break;  // optional hyphen
        case '*':
            if (first)
                m_starred = true;
            // In {\*\fldinst the word after the star still has to count as the first of its group.
            m_destinationNext = first;
            break;
        case '\'': {
            if (m_at + 2 <= m_in.size() && std::isxdigit(static_cast<unsigned char>(m_in[m_at])) &&
                std::isxdigit(static_cast<unsigned char>(m_in[m_at + 1]))) {
                unsigned value = std::stoul(std::string(m_in.substr(m_at, 2)), nullptr, 16);
                m_at += 2;
                // Going through Byte lets escapes form a sequence: with code page 65001, \'c3\'a9
                // gives one U+00E9. It also keeps \'7b a literal brace, not the start of a group.
                Byte(static_cast<unsigned char>(value));
            }
            break;
        }
        case '\r': case '\n': Paragraph(); break;  // "\" before a line end is \par
        default: break;
        }
    }

    void Paragraph()
    {
        if (State().destination == Destination::Text) {
            // The properties in force at the break are those of the paragraph it ends, so they are
            // handed over first.
            m_out.SetParagraphFormat(State().paragraph);
            m_out.Break(true);
        }
    }

    // Cannot collide with a real colour, which fills only the lower 24 bits.
    static constexpr uint32_t kAutoColour = 0xFFFFFFFFu;

    FilterCharFormat Resolve(const CharState& c) const
    {
        FilterCharFormat f;
        f.bold = c.bold;
        f.italic = c.italic;
        f.underline = c.underline;
        f.halfPoints = c.halfPoints;
        // Without \f the group uses the \deff font. If that is unset too, the lookup of -1 finds
        // nothing, since negative numbers are never stored, and the face stays at its default.
        auto font = m_fonts.find(c.font >= 0 ? c.font : m_defaultFont);
        if (font != m_fonts.end())
            f.face = font->second;
        // Index 0, an index past the table and an empty entry all leave the colour automatic.
        if (c.colour > 0 && static_cast<size_t>(c.colour) < m_colours.size() && m_colours[c.colour] != kAutoColour) {
            f.autoColour = false;
            f.colour = m_colours[c.colour];
        }
        return f;
    }

    // The character and paragraph words; false for any other word.
    bool Formatting(GroupState& s, const std::string& word, bool hasParameter, long parameter)
    {
        // A toggle without a parameter switches on: \b and \b1 set bold, \b0 clears it.
        const bool on = !hasParameter || parameter != 0;
        auto twips = [&] { return static_cast<int>(std::clamp(parameter, -31680L, 31680L)); };  // 22 inches
        CharState& c = s.chars;
        FilterParagraphFormat& p = s.paragraph;
        if (word == "b") c.bold = on;
        else if (word == "i") c.italic = on;
        else if (word == "ul") c.underline = on;
        else if (word == "ulnone") c.underline = false;
        else if (word == "fs") c.halfPoints = hasParameter && parameter > 0 ? static_cast<int>(std::min(parameter, 3276L)) : 0;
        else if (word == "f" && hasParameter) c.font = parameter;
        else if (word == "cf" && hasParameter) c.colour = parameter;
        else if (word == "plain") c = CharState();
        else if (word == "pard") p = FilterParagraphFormat();
        else if (word == "ql") p.alignment = FilterParagraphFormat::eLeft;
        else if (word == "qc") p.alignment = FilterParagraphFormat::eCentre;
        else if (word == "qr") p.alignment = FilterParagraphFormat::eRight;
        else if (word == "qj") p.alignment = FilterParagraphFormat::eJustify;
        else if (word == "li" && hasParameter) p.leftIndent = twips();
        else if (word == "ri" && hasParameter) p.rightIndent = twips();
        else if (word == "fi" && hasParameter) p.firstIndent = twips();
        else if (word == "sb" && hasParameter) p.spaceBefore = std::max(0, twips());
        else if (word == "sa" && hasParameter) p.spaceAfter = std::max(0, twips());
        else return false;
        return true;
    }

    void Word(const std::string& word, bool hasParameter, long parameter)
    {
        bool first = m_destinationNext;
        bool starred = m_starred;
        m_destinationNext = false;
        m_starred = false;
        GroupState& s = State();
        // Comes before every other test because the data may hold braces and backslashes in any
        // destination, skipped ones included. A length beyond the end of the input stops at the
        // end.
        if (word == "bin") {
            // Binary data: skipped by its length.
            size_t n = hasParameter && parameter > 0 ? static_cast<size_t>(parameter) : 0;
            m_at += std::min(n, m_in.size() - m_at);
            return;
        }
        if (word == "ansicpg" && hasParameter) {
            m_codePage = parameter;
            return;
        }
        if (word == "deff" && hasParameter) {
            m_defaultFont = parameter;
            return;
        }
        if (first && (word == "fonttbl" || word == "colortbl")) {
            s.destination = word == "fonttbl" ? Destination::FontTable : Destination::ColourTable;
            return;
        }
        // Inside the font table \f names the entry being defined, so it must be caught before
        // Formatting would take it as a font change.
        if (s.destination == Destination::FontTable && word == "f" && hasParameter) {
            m_fontNumber = parameter;
            m_fontName.clear();
            return;
        }
        if (s.destination == Destination::ColourTable && hasParameter &&
            (word == "red" || word == "green" || word == "blue")) {
            uint32_t v = static_cast<uint32_t>(std::clamp(parameter, 0L, 255L));
            (word == "red" ? m_red : word == "green" ? m_green : m_blue) = v;
            m_colourSet = true;
            return;
        }
        if (word == "uc" && hasParameter) {
            s.unicodeSkip = parameter < 0 ? 0 : static_cast<int>(std::min(parameter, 16L));
            return;
        }
        if (word == "u" && hasParameter) {
            long v = parameter < 0 ? parameter + 65536 : parameter;
            m_pendingSkip = 0;
            Char(static_cast<char32_t>(v));
            m_pendingSkip = s.unicodeSkip;
            return;
        }
        if (first && word == "field") {
            s.field = true;
            return;
        }
        if (first && word == "fldinst") {
            s.destination = Destination::FieldInstruction;
            return;
        }
        if (first && word == "fldrslt") {
            // The state below the top is the enclosing group, which CloseGroup marked when the
            // instruction closed. The result of any other field is read as plain text.
            if (m_stack.size() >= 2 && m_stack[m_stack.size() - 2].fieldIsLink &&
                s.destination == Destination::Text) {
                s.linkResult = true;
                m_out.Tag(true, "hyperlink", m_stack[m_stack.size() - 2].linkTarget);
            }
            return;
        }
        if (first && (word == "bkmkstart" || word == "bkmkend")) {
            s.destination = word == "bkmkstart" ? Destination::BookmarkStart : Destination::BookmarkEnd;
            return;
        }
        // Tested after the destinations handled above, so \*\fldinst and \*\bkmkstart keep their
        // meaning and only starred words not known here are skipped.
        if (first && (starred || Skipped(word))) {
            s.destination = Destination::Skip;
            return;
        }
        if (s.destination != Destination::Text)
            return;
        if (Formatting(s, word, hasParameter, parameter))
            return;
        m_pendingSkip = 0;
        // Table cells end in a tab and rows in a break, so a row of a and b becomes one paragraph:
        // a, tab, b, tab.
        if (word == "par" || word == "line" || word == "page" || word == "sect" || word == "row")
            Paragraph();
        else if (word == "tab" || word == "cell")
            Char(U'\t');
        else if (word == "emdash") Char(0x2014);
        else if (word == "endash") Char(0x2013);
        else if (word == "bullet") Char(0x2022);
        else if (word == "lquote") Char(0x2018);
        else if (word == "rquote") Char(0x2019);
        else if (word == "ldblquote") Char(0x201C);
        else if (word == "rdblquote") Char(0x201D);
        else if (word == "emspace" || word == "enspace" || word == "qmspace") Char(U' ');
    }

    // A view, not a copy: the caller's bytes must outlive the parser.
    std::string_view m_in;
    size_t m_at = 0;
    ParagraphBuilder m_out;
    std::vector<GroupState> m_stack;
    bool m_destinationNext = false;  // the next word is the first of its group
    // Set by \* at the head of a group and used up by the next control word.
    bool m_starred = false;
    long m_codePage = 1252;
    int m_pendingSkip = 0;           // fallback characters of \uN still to skip
    // The bytes of a sequence not yet complete, kept between calls as Byte gets them one at a
    // time.
    std::string m_utf8;
    std::map<long, std::string> m_fonts;  // the font table: number to face
    long m_defaultFont = -1;
    long m_fontNumber = -1;
    std::string m_fontName;
    std::vector<uint32_t> m_colours;      // the colour table; kAutoColour for an empty entry
    uint32_t m_red = 0, m_green = 0, m_blue = 0;
    bool m_colourSet = false;
};

}  // namespace

uint32_t ReadRtf(std::string_view bytes, FilterDocument& document)
{
    return RtfParser(bytes, document).Run();
}

}  // namespace docfilter
