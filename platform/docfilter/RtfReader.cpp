#include "platform/docfilter/RtfReader.h"

#include <array>
#include <cctype>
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
    if (at != std::string::npos && rest.compare(at, 2, "\\l") == 0) {
        local = true;
        at = rest.find_first_not_of(' ', at + 2);
    }
    if (at == std::string::npos)
        return std::string();
    std::string target;
    if (rest[at] == '"') {
        size_t end = rest.find('"', at + 1);
        target = rest.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    } else {
        size_t end = rest.find(' ', at);
        target = rest.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }
    return local ? "#\\l " + target : target;
}

enum class Destination { Text, Skip, FieldInstruction, BookmarkStart, BookmarkEnd };

struct GroupState {
    Destination destination = Destination::Text;
    int unicodeSkip = 1;
    bool field = false;          // this group is a \field
    bool fieldIsLink = false;    // its instruction was HYPERLINK
    std::string linkTarget;      // that instruction's target (\\l "name" for a place inside)
    bool linkResult = false;     // this group is the \fldrslt of a link
    std::string collected;       // text of an instruction or a bookmark name
};

// Destinations whose text is not the document's.
constexpr std::array<std::string_view, 28> kSkipped{
    "fonttbl",  "colortbl", "stylesheet", "info",       "pict",        "object",   "objdata",
    "header",   "footer",   "headerl",    "headerr",    "headerf",     "footerl",  "footerr",
    "footerf",  "themedata", "datastore", "xmlnstbl",   "listtable",   "listoverridetable",
    "rsidtbl",  "generator", "latentstyles", "mmathPr", "filetbl",     "revtbl",   "colorschememapping",
    "fldtype"};

bool Skipped(std::string_view word)
{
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
        m_stack.push_back(GroupState());
        while (m_at < m_in.size()) {
            char c = m_in[m_at++];
            if (c == '{') {
                if (static_cast<int>(m_stack.size()) > kMaxRtfDepth)
                    return VT_ERR_DAMAGED;
                GroupState inner = m_stack.back();
                inner.field = inner.fieldIsLink = inner.linkResult = false;
                inner.collected.clear();
                inner.linkTarget.clear();
                m_stack.push_back(inner);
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
        m_out.Break();
        return VT_OK;
    }

private:
    GroupState& State() { return m_stack.back(); }

    void CloseGroup()
    {
        GroupState closed = std::move(m_stack.back());
        m_stack.pop_back();
        m_destinationNext = false;
        if (m_stack.empty())
            return;
        GroupState& parent = m_stack.back();
        switch (closed.destination) {
        case Destination::FieldInstruction: {
            size_t start = closed.collected.find_first_not_of(' ');
            if (start != std::string::npos && closed.collected.compare(start, 9, "HYPERLINK") == 0) {
                parent.fieldIsLink = true;
                parent.linkTarget = LinkTarget(closed.collected.substr(start + 9));
            }
            break;
        }
        case Destination::BookmarkStart:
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
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        switch (s.destination) {
        case Destination::Text:
            m_out.Add(c);
            break;
        case Destination::FieldInstruction:
        case Destination::BookmarkStart:
        case Destination::BookmarkEnd:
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
        if (b < 0x80) {
            Char(b);
            return;
        }
        if (m_codePage == 65001) {
            // UTF-8 bytes in the text: gather a sequence, decode it whole.
            m_utf8.push_back(static_cast<char>(b));
            std::u32string decoded;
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
            if (digits++ < 10)
                parameter = parameter * 10 + (m_in[m_at] - '0');
            hasParameter = true;
            ++m_at;
        }
        if (negative)
            parameter = -parameter;
        if (m_at < m_in.size() && m_in[m_at] == ' ')
            ++m_at;  // the delimiter belongs to the word
        Word(word, hasParameter, parameter);
    }

    void Symbol(char c)
    {
        bool first = m_destinationNext;
        m_destinationNext = false;
        switch (c) {
        case '\\': case '{': case '}': Char(static_cast<unsigned char>(c)); break;
        case '~': Char(0xA0); break;
        case '_': Char(U'-'); break;
        case '-': break;  // optional hyphen
        case '*':
            if (first)
                m_starred = true;
            m_destinationNext = first;
            break;
        case '\'': {
            if (m_at + 2 <= m_in.size() && std::isxdigit(static_cast<unsigned char>(m_in[m_at])) &&
                std::isxdigit(static_cast<unsigned char>(m_in[m_at + 1]))) {
                unsigned value = std::stoul(std::string(m_in.substr(m_at, 2)), nullptr, 16);
                m_at += 2;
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
        if (State().destination == Destination::Text)
            m_out.Break(true);
    }

    void Word(const std::string& word, bool hasParameter, long parameter)
    {
        bool first = m_destinationNext;
        bool starred = m_starred;
        m_destinationNext = false;
        m_starred = false;
        GroupState& s = State();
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
        if (first && (starred || Skipped(word))) {
            s.destination = Destination::Skip;
            return;
        }
        if (s.destination != Destination::Text)
            return;
        m_pendingSkip = 0;
        if (word == "par" || word == "line" || word == "page" || word == "sect" || word == "row")
            m_out.Break(true);
        else if (word == "tab" || word == "cell")
            m_out.Add(U'\t');
        else if (word == "emdash") m_out.Add(0x2014);
        else if (word == "endash") m_out.Add(0x2013);
        else if (word == "bullet") m_out.Add(0x2022);
        else if (word == "lquote") m_out.Add(0x2018);
        else if (word == "rquote") m_out.Add(0x2019);
        else if (word == "ldblquote") m_out.Add(0x201C);
        else if (word == "rdblquote") m_out.Add(0x201D);
        else if (word == "emspace" || word == "enspace" || word == "qmspace") m_out.Add(U' ');
    }

    std::string_view m_in;
    size_t m_at = 0;
    ParagraphBuilder m_out;
    std::vector<GroupState> m_stack;
    bool m_destinationNext = false;  // the next word is the first of its group
    bool m_starred = false;
    long m_codePage = 1252;
    int m_pendingSkip = 0;           // fallback characters of \uN still to skip
    std::string m_utf8;
};

}  // namespace

uint32_t ReadRtf(std::string_view bytes, FilterDocument& document)
{
    return RtfParser(bytes, document).Run();
}

}  // namespace docfilter
