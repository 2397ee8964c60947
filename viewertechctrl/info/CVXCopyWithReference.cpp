/*
 * Turns the start and end of a copied passage into a citation of title, star pages and suffix.
 * GetCitationText has ComposeCitation gather the three pieces. That step asks GetCitations for the
 * mark texts of the passage, parses each into cites with pages, and merges them place by place
 * into one page or a page range. When the marks cannot be fetched or parsed, the pages stay empty
 * and the title and suffix are still given. Initialize must come first with a kind other than 0.
 */
#include "viewertechctrl/info/CVXCopyWithReference.h"

#include <cstdio>

#include "platform/devkitcx/CCXLogger.h"

namespace {

std::string TrimBlanks(const std::string& text)
{
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

}  // namespace

// Answers false in both cases, so a class that keeps this version gets title and suffix without
// pages from ComposeCitation.
bool CVXCopyWithReference::IsValid()
{
    if (m_initialised) {
        m_valid = false;
        m_validCached = true;
    }
    return false;
}

void CVXCopyWithReference::Initialize(uint8_t kind, const std::string& title, const std::string& suffix)
{
    m_kind = kind;
    m_title = title;
    m_suffix = suffix;
    m_initialised = true;
}

bool CVXCopyWithReference::GetCitationText(std::string& out, uint32_t start, uint32_t end)
{
    if (m_kind == 0)
        return false;
    std::string title, pages, suffix;
    if (!ComposeCitation(start, end, title, pages, suffix))
        return false;
    out = title;
    if (!pages.empty())
        out += " " + pages;
    if (!suffix.empty())
        out += " " + suffix;
    return true;
}

bool CVXCopyWithReference::ComposeCitation(uint32_t start, uint32_t end, std::string& title, std::string& pages,
                                           std::string& suffix)
{
    title = m_title;
    std::vector<CitationParts> marks;
    // A failure here is not passed on; the citation just goes without pages.
    // FormatParallelCitations appends to pages, so the caller should hand it in empty.
    if (IsValid() && CollectCitationMarks(start, end, marks))
        FormatParallelCitations(pages, marks, m_title);
    suffix = m_suffix;
    return true;
}

bool CVXCopyWithReference::CollectCitationMarks(uint32_t start, uint32_t end, std::vector<CitationParts>& marks)
{
    std::vector<std::string> texts;
    if (!GetCitations(start, end, texts))
        return false;
    for (const std::string& text : texts) {
        CitationParts parts;
        // One mark that fails to parse fails the whole collection, and the citation then has no
        // pages.
        if (!ParseCitationMark(text, parts))
            return false;
        // A text such as "*5" parses but yields no part, as no cite comes before the page. If
        // kept, its zero size would bring the count in FormatParallelCitations to 0 and drop the
        // pages of the other marks.
        if (!parts.empty())
            marks.push_back(std::move(parts));
    }
    return true;
}

// Splits at commas and pairs each cite with the starred page after it, up to three parts. "A 1,
// *12, B 2, *30 n.4" gives A 1 with page 12 and index 1, then B 2 with page 30, index 2 and rest
// "n.4".
bool CVXCopyWithReference::ParseCitationMark(const std::string& text, CitationParts& parts)
{
    parts.clear();
    std::vector<std::string> tokens;
    for (size_t at = 0; at <= text.size();) {
        size_t comma = text.find(',', at);
        if (comma == std::string::npos)
            comma = text.size();
        if (comma > at)
            tokens.push_back(text.substr(at, comma - at));
        at = comma + 1;
    }
    if (tokens.empty()) {
        CXLogPPWarnF("VXCopyWithReference: Unable to parse citation mark '%s'.", text.c_str());
        return false;
    }
    bool haveCite = false;
    std::string cite;
    int index = 1;
    for (size_t i = 0; i < tokens.size() && index <= 3;) {
        std::string token = TrimBlanks(tokens[i]);
        if (!haveCite) {
            if (!token.empty() && token[0] != '*') {
                cite = token;
                haveCite = true;
            }
            ++i;
            continue;
        }
        if (!token.empty() && token[0] == '*') {
            size_t stars = token.find_first_not_of('*');
            token = TrimBlanks(stars == std::string::npos ? std::string() : token.substr(stars));
            size_t digits = 0;
            int64_t page = 0;
            while (digits < token.size() && token[digits] >= '0' && token[digits] <= '9') {
                // Stops growing once past the 32-bit limit, so a long run of digits cannot
                // overflow; 99999999999 ends as 2147483647 after the clamp. The digits are still
                // counted, so the rest starts after the whole number.
                if (page < 0x7FFFFFFF)
                    page = page * 10 + (token[digits] - '0');
                ++digits;
            }
            if (page > 0x7FFFFFFF)
                page = 0x7FFFFFFF;
            std::string rest = TrimBlanks(token.substr(digits));
            parts.push_back({cite, static_cast<int32_t>(page), index, rest});
            ++i;
        } else if (token.empty()) {
            // A blank token discards the cite.
            haveCite = false;
            cite.clear();
            ++i;
            continue;
        } else {
            // A cite without a page; the token is examined again as the next cite.
            parts.push_back({cite, 0, index, std::string()});
        }
        ++index;
        cite.clear();
        haveCite = false;
    }
    return true;
}

// Takes the same place from each mark and joins lowest and highest page. Marks "A 1, *12" and "A
// 1, *15" give "A 1, 12-15", or only "12-15" when the title is "A 1", since the title already
// leads the citation.
bool CVXCopyWithReference::FormatParallelCitations(std::string& out, const std::vector<CitationParts>& marks,
                                                   const std::string& title)
{
    size_t n = 3;
    // Stops at the shortest mark, which keeps mark[i] below in range.
    for (const CitationParts& mark : marks)
        n = std::min(n, mark.size());
    for (size_t i = 0; i < n; ++i) {
        // Tests the text and not i: a dropped first cite without a page writes nothing, and the
        // next must not start with a comma.
        if (!out.empty())
            out += ", ";
        std::string cite, rest;
        bool seen = false;
        uint32_t low = 0xFFFFFFFF, high = 0;
        int top = 0;
        for (const CitationParts& mark : marks) {
            const SCitationPart& part = mark[i];
            if (!seen)
                cite = part.cite;
            seen = true;
            auto page = static_cast<uint32_t>(part.page);
            low = std::min(low, page);
            high = std::max(high, page);
            top = std::max(top, part.index);
            if (rest.empty())
                rest = part.rest;
        }
        if (!seen)
            low = 0;
        bool dropped = i == 0 && cite == title;
        if (dropped)
            cite.clear();
        if (top >= 1 && !(low == 0 && high == 0)) {
            if (!dropped)
                out += cite + ", ";
            else if (i > 0)
                out += ", ";
            char pages[32] = "";
            if (low == high)
                std::snprintf(pages, sizeof pages, "%d", static_cast<int>(low));
            else if (low != 0)
                std::snprintf(pages, sizeof pages, "%d-%d", static_cast<int>(low), static_cast<int>(high));
            out += pages;
            if (!rest.empty())
                out += " " + rest;
        } else if (!cite.empty()) {
            out += cite;
        }
    }
    return true;
}

// Relies on the stars being in document order. With short stars at 10, 50 and 90 and a passage
// from 60 to 100, the star at 50 is kept as the page the passage begins on, and the one at 90 is
// added because it ends before 100.
bool CVtCopyWithReferenceImpl::GetCitations(uint32_t start, uint32_t end, std::vector<std::string>& marks)
{
    if (!m_stars || m_stars->empty()) {
        CXLOG_REPORT(CXLOG_WARN, "Could not find star pagination references for current Vorbex document.");
        return false;
    }
    std::string kept;
    bool reached = false;
    for (const auto& star : *m_stars) {
        const std::string& text = star->GetText().str();
        if (!reached) {
            if (star->GetStartPos() < start) {
                kept = text;
                continue;
            }
            reached = true;
            // Empty when no star comes before the passage; an empty mark would make
            // ParseCitationMark fail and lose the pages.
            if (!kept.empty())
                marks.push_back(kept);
            if (star->GetEndPos() < end)
                marks.push_back(text);
            continue;
        }
        if (star->GetEndPos() < end)
            marks.push_back(text);
    }
    if (marks.empty())
        marks.push_back(m_stars->front()->GetText().str());
    return true;
}
