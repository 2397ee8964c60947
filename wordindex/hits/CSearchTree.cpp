#include "wordindex/hits/CSearchTree.h"

#include "platform/win/Windows1252Classes.h"

#include <algorithm>
#include <memory>

void CSearchTreeListHold::Clear(SearchTreeList& list)
{
    for (CSearchTree* node : list)
        delete node;
    list.clear();
}

namespace {

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsWordCharacter(unsigned char c) { return IsWindows1252Alnum(c); }

// Whether a match starting at pos lies strictly inside a quoted stretch of the current text:
// an odd number of quotes before it opens one, and a later quote closes it.
bool InsideQuotes(const std::string& text, size_t pos)
{
    size_t before = 0;
    for (size_t i = 0; i < pos; ++i)
        before += text[i] == '"';
    return before % 2 == 1 && text.find('"', pos) != std::string::npos;
}

void Replace(std::string& text, const std::string& from, const std::string& to)
{
    size_t at = text.find(from);
    while (at != std::string::npos) {
        if (!InsideQuotes(text, at))
            text.replace(at, from.size(), to);
        at = text.find(from, at + 1);
    }
}

// The leading decimal number of a proximity operator's text; 0 without digits, the largest
// distance when it does not fit.
uint32_t LeadingNumber(const std::string& text)
{
    uint64_t value = 0;
    for (char c : text) {
        if (!IsDigit(static_cast<unsigned char>(c)))
            break;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        if (value > UINT32_MAX)
            return UINT32_MAX;
    }
    return static_cast<uint32_t>(value);
}

class CScanner {
public:
    explicit CScanner(SearchTreeList& out) : m_out(out) {}
    ~CScanner()
    {
        // A phrase never closed contributes nothing.
        CSearchTreeListHold::Clear(m_phrase);
    }

    ESCResult Run(const std::string& text)
    {
        ESCResult failed = ESCR_OK;
        for (size_t i = 0; i <= text.size() && failed == ESCR_OK; ++i) {
            const unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
            const unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
            failed = Visit(c, next);
            if (c == '"')
                m_bInPhrase = !m_bInPhrase;
        }
        m_pending.reset();
        ESCResult result = failed;
        if (result == ESCR_OK && ((m_pLast && !m_pLast->IsTerm()) || m_nDepth != 0))
            result = ESCR_SYNTAX_ERROR;
        if (m_out.empty())
            result = ESCR_NO_TERMS;
        if (result != ESCR_OK)
            CSearchTreeListHold::Clear(m_out);
        return result;
    }

private:
    ESCResult Visit(unsigned char c, unsigned char next)
    {
        CSearchTree& p = *m_pending;
        const bool proximity = p.m_nKind == CSearchTree::eWithin || p.m_nKind == CSearchTree::ePrecedes;
        if (proximity && IsDigit(c)) {
            p.m_strText.push_back(static_cast<char>(c));
        } else if (c != 0 && IsWordCharacter(c)) {
            p.m_strText.push_back(LowerAscii(static_cast<char>(c)));
        } else if (c == '!' || c == '*') {
            p.m_strText.push_back(c == '!' ? '%' : '_');
            p.m_bWildcard = true;
        } else if (c == '\'' || c == '-') {
            // don't, e-mail
        } else if ((c == '&' || c == '/') && p.IsTerm() && !p.m_strText.empty() && next != 0 &&
                   IsWordCharacter(next)) {
            // AT&T and and/or are indexed as one word each; read them as they are stored.
        } else if (!m_bInPhrase && (c == '&' || c == '%' || c == '/' || c == '+')) {
            if (!p.m_strText.empty())
                return Flush();
            p.m_nKind = c == '&' ? CSearchTree::eAnd
                        : c == '%' ? CSearchTree::eButNot
                        : c == '/' ? CSearchTree::eWithin
                                   : CSearchTree::ePrecedes;
        } else if (c == '[') {
            m_bBracket = true;
            m_strSaved = p.m_strText;
            p.m_strText.clear();
        } else if (c == ']') {
            if (m_bBracket)
                p.m_strText = m_strSaved;
            m_bBracket = false;
        } else if (c == '(') {
            ++m_nDepth;
        } else if (c == ')') {
            if (m_nDepth == 0)
                return ESCR_SYNTAX_ERROR;
            --m_nDepth;
            // A word still being read ends inside the group; its flush takes the depth after.
            if (p.m_strText.empty())
                m_nDepthSinceLast = std::min(m_nDepthSinceLast, m_nDepth);
        } else if (m_bInPhrase && !p.m_strText.empty()) {
            AddPhraseWord(c == '"');
        } else {
            return Flush();
        }
        return ESCR_OK;
    }

    void AddPhraseWord(bool closing)
    {
        if (!m_phrase.empty() && m_phrase.back()->IsTerm() && m_pending->IsTerm()) {
            auto* adjacent = new CSearchTree(CSearchTree::eAdjacent, 1, 1);
            adjacent->m_nDepth = m_nDepth;
            m_phrase.push_back(adjacent);
        }
        m_pending->m_nDepth = m_nDepth;
        m_phrase.push_back(m_pending.release());
        if (closing) {
            if (m_pLast && m_pLast->IsTerm()) {
                auto* orNode = new CSearchTree(CSearchTree::eOr);
                orNode->m_nDepth = m_nDepthSinceLast;
                m_out.push_back(orNode);
            }
            m_out.insert(m_out.end(), m_phrase.begin(), m_phrase.end());
            m_phrase.clear();
            m_pLast = m_out.back();
            m_nDepthSinceLast = m_nDepth;
        }
        m_pending = std::make_unique<CSearchTree>();
    }

    ESCResult Flush()
    {
        CSearchTree& p = *m_pending;
        if (p.m_strText.empty() && p.IsTerm())
            return ESCR_OK;
        switch (p.m_nKind) {
        case CSearchTree::eAnd:
        case CSearchTree::eButNot:
            if (!p.m_strText.empty())
                return ESCR_SYNTAX_ERROR;
            break;
        case CSearchTree::eWithin:
        case CSearchTree::ePrecedes:
            if (p.m_strText.empty())
                return ESCR_SYNTAX_ERROR;
            p.m_nDistance = LeadingNumber(p.m_strText);
            p.m_nUnit = 1;
            break;
        default:
            break;
        }
        if (!p.IsTerm() && (!m_pLast || !m_pLast->IsTerm()))
            return ESCR_SYNTAX_ERROR;
        if (p.IsTerm() && m_pLast && m_pLast->IsTerm()) {
            auto* orNode = new CSearchTree(CSearchTree::eOr);
            orNode->m_nDepth = m_nDepthSinceLast;
            m_out.push_back(orNode);
        }
        p.m_nDepth = m_nDepth;
        if (p.IsTerm())
            m_nDepthSinceLast = m_nDepth;
        m_pLast = m_pending.get();
        m_out.push_back(m_pending.release());
        m_pending = std::make_unique<CSearchTree>();
        return ESCR_OK;
    }

    SearchTreeList& m_out;
    std::unique_ptr<CSearchTree> m_pending = std::make_unique<CSearchTree>();
    SearchTreeList m_phrase;
    bool m_bInPhrase = false;
    int32_t m_nDepth = 0;
    // The lowest depth since the last term ended: an implicit OR before the next term stands
    // there, outside every group closed or opened in between (a phrase's words keep the depth
    // they were read at, before a closing parenthesis).
    int32_t m_nDepthSinceLast = 0;
    CSearchTree* m_pLast = nullptr;
    bool m_bBracket = false;
    std::string m_strSaved;
};

} // namespace

std::string SearchTerms::ReplaceConnectorWords(const std::string& text)
{
    std::string upper = text;
    for (char& c : upper)
        c = UpperAscii(c);
    // AND NOT reads as BUT NOT, not as AND followed by the word "not".
    Replace(upper, " AND NOT ", " % ");
    Replace(upper, " AND ", " & ");
    Replace(upper, " OR ", " ");
    Replace(upper, " BUT NOT ", " % ");
    return upper;
}

ESCResult SearchTerms::Parse(const std::string& text, SearchTreeList& list)
{
    CSearchTreeListHold::Clear(list);
    CScanner scanner(list);
    return scanner.Run(ReplaceConnectorWords(text));
}

CSearchTree* SearchTerms::BuildTree(const SearchTreeList& list)
{
    if (list.empty())
        return nullptr;
    // Each node walks down the chain of right links from the root and takes the place of the
    // first node of a greater key. The keys along that chain never fall, so the chain is kept
    // as a stack and the place is found from its bottom: linear in the nodes.
    CSearchTree* root = list[0];
    std::vector<CSearchTree*> chain{root};
    for (size_t n = 1; n < list.size(); ++n) {
        CSearchTree* p = list[n];
        CSearchTree* displaced = nullptr;
        while (!chain.empty() && chain.back()->Key() > p->Key()) {
            displaced = chain.back();
            chain.pop_back();
        }
        if (displaced)
            p->m_pLeft = displaced;
        if (chain.empty())
            root = p;
        else
            chain.back()->m_pRight = p;
        chain.push_back(p);
    }
    return root;
}

bool SearchTerms::HasSearchSyntax(const std::string& text)
{
    return text.find_first_of("\"%&+/[]!*") != std::string::npos;
}
