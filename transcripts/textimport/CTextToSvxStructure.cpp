/*
 * Turns the analyzer's findings into structure items of the auxiliary data and looks for exhibit
 * names in the converted lines. InitConvert hangs a fresh analyzer on the pre-parser that the base
 * converter made; results come back through a static callback into OnStructureItem, and Finish
 * lets out the analyzer's last page before the base class finishes. The exhibit search runs beside
 * this in AddLine, with one matcher for each exhibit, and hands the line on unchanged.
 */
#include "transcripts/textimport/CTextToSvxStructure.h"
#include "transcripts/auxdata/CTXAuxData.h"
#include "transcripts/textimport/IExhibitCollection.h"

#include <cctype>

namespace {
// Leading and trailing white space removed, inner runs reduced to one blank.
std::string CollapseWhiteSpace(const std::string& s)
{
    std::string out;
    bool blank = false;
    for (char c : s) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            // A blank is only owed here and written before the next visible character, so none
            // appears at either end.
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

char Lowered(char c)
{
    if (c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v')
        return ' ';
    // Only A to Z are folded; other bytes must match the name exactly.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

bool CStructureRecipient::OnStructureItem(int page, int line, int kind, int level, const std::string& text,
                                          const std::string* text2)
{
    // Without a target the item is dropped and still reported as taken.
    if (!m_target)
        return true;
    auto item = std::make_unique<SStructureItem>();
    item->m_nPage = static_cast<int16_t>(page);
    item->m_nLine = static_cast<int16_t>(line);
    item->m_nKind = static_cast<int16_t>(kind);
    item->m_nLevel = static_cast<int16_t>(level);
    item->m_pszItemName = text.substr(0, 255);
    if (text2)
        item->m_pszSecond = text2->substr(0, 255);
    m_target->m_structItems.Add(std::move(item));
    return true;
}

CTextToSvxStructure::~CTextToSvxStructure() = default;

void CTextToSvxStructure::SetStructureTarget(bool analyse, CTXAuxData* auxData)
{
    m_analyse = analyse;
    m_target = auxData;
    if (m_target)
        m_target->m_structItems.Clear();
}

bool CTextToSvxStructure::Deliver(uint16_t page, uint8_t line, int kind, int level, const std::string& text,
                                  const std::string* text2, void* user)
{
    // The pointer must be cast back to the very type that went in as user: with two base classes,
    // a cast straight to CStructureRecipient would give a wrong address.
    return static_cast<CTextToSvxStructure*>(user)->OnStructureItem(page, line, kind, level, text, text2);
}

std::unique_ptr<CBaseTXPreParser> CTextToSvxStructure::InitConvert(XFile& input)
{
    return WithAnalyzer(CTextToSvxConverter::InitConvert(input));
}

std::unique_ptr<CBaseTXPreParser> CTextToSvxStructure::InitConvertQV8to10(XFile& input)
{
    auto pre = WithAnalyzer(CTextToSvxConverter::InitConvertQV8to10(input));
    if (pre)
        m_legacyLineMode = true;
    return pre;
}

std::unique_ptr<CBaseTXPreParser> CTextToSvxStructure::WithAnalyzer(std::unique_ptr<CBaseTXPreParser> pre)
{
    if (!pre)
        return nullptr;
    m_analyzer.reset();
    if (m_target)
        m_target->m_structItems.Clear();
    if (m_analyse) {
        // This object owns the analyzer and the pre-parser gets a bare pointer, so m_analyzer has
        // to stay alive for as long as lines are parsed.
        m_analyzer = std::make_unique<CTranscriptStructureAnalyzer>(&Deliver, this);
        pre->SetStructureAnalyzer(m_analyzer.get());
    }
    return pre;
}

bool CTextToSvxStructure::Finish()
{
    // The analyzer holds each page back until the next one ends, so the last page comes out only
    // here.
    if (m_target && m_analyzer)
        m_analyzer->Finish();
    m_analyzer.reset();
    return CTextToSvxConverter::Finish();
}

// Brings the name to the form Feed compares with: "Exhibit   12 " becomes "exhibit 12", termLength
// 10.
SExhibitMatcher::SExhibitMatcher(const std::string& name)
{
    for (char c : CollapseWhiteSpace(name))
        term += Lowered(c);
    termLength = static_cast<int>(term.size());
}

bool SExhibitMatcher::Feed(char c, const CTranscriptPoint& point)
{
    current = Lowered(c);
    currentPoint = point;
    const auto u = static_cast<unsigned char>(current);
    const bool word = std::isalnum(u) != 0 || (current != 0 && wordCharacters.find(current) != std::string::npos);
    if (termLength == 0)
        return false;
    auto begin = [&] {
        position = 1;
        start = point;
        state = termLength == 1 ? 4 : 2;
    };
    // States: 0 at a place where a name may start, 1 inside some other word, 2 within the name, 3
    // after a blank of the name, 4 name complete and waiting for a character that ends the word.
    switch (state) {
    case 0:
        if (current == term[0])
            begin();
        else
            state = word ? 1 : 0;
        return false;
    case 1:
        state = word ? 1 : 0;
        return false;
    case 2:
        if (current == term[static_cast<size_t>(position)]) {
            ++position;
            state = position == termLength ? 4 : current == ' ' ? 3 : 2;
        } else {
            state = word ? 1 : 0;
        }
        return false;
    case 3:
        if (current == ' ') {
            return false; // more blanks in the text match the name's one
        }
        if (current == term[static_cast<size_t>(position)]) {
            ++position;
            state = position == termLength ? 4 : 2;
        } else if (current == term[0]) {
            // The failed character may open the name itself: in "exhibit exhibit 12" the second
            // "e" starts the match afresh.
            begin();
        } else {
            state = word ? 1 : 0;
        }
        return false;
    case 4:
        if (word) {
            state = 1; // only the start of a longer word
            return false;
        }
        state = 0;
        // The end is the point of the character after the name, not of its last one.
        end = point;
        return true;
    default:
        state = 0;
        return false;
    }
}

CKestrinTextToSvxConverter::CKestrinTextToSvxConverter(IExhibitCollection* exhibits) : m_exhibits(exhibits)
{
    if (!m_exhibits)
        return;
    // Matcher i belongs to exhibit i; AddLine passes the matcher's index to AddLocation, so the
    // two must stay in step.
    const int n = m_exhibits->GetCount();
    for (int i = 0; i < n; ++i)
        m_matchers.emplace_back(m_exhibits->GetName(i));
}

bool CKestrinTextToSvxConverter::AddLine(const std::string& text, const std::string& timeText, int pageNumber,
                                         int lineNumber, uint32_t flags)
{
    if (!m_matchers.empty()) {
        std::string fed = text;
        // The added blank completes a name at the end of the line and, as matchers keep their
        // state between calls, lets a name run on into the next line.
        if (fed.empty() || !std::isspace(static_cast<unsigned char>(fed.back())))
            fed += ' ';
        for (size_t col = 0; col < fed.size(); ++col) {
            // The page is the running m_pagesFound, not the pageNumber argument, and the line
            // number is cut to 8 bits.
            CTranscriptPoint point(static_cast<unsigned>(m_pagesFound), static_cast<unsigned>(lineNumber & 0xFF),
                                   static_cast<unsigned>(col));
            for (size_t m = 0; m < m_matchers.size(); ++m)
                if (m_matchers[m].Feed(fed[col], point))
                    m_exhibits->AddLocation(static_cast<int>(m),
                                            CTranscriptRange(m_matchers[m].start, m_matchers[m].end));
        }
    }
    return CTextToSvxConverter::AddLine(text, timeText, pageNumber, lineNumber, flags);
}
