/*
 * Keeps the issue tree in memory, reads it from the case's tables, and turns issues and colours
 * into text and back. A query set loads a row into its members, GetIssueData copies them into a
 * record, and GetIssues collects the records and links them to their parents in a second pass.
 * Paths, depth and numbering are worked out from the parent pointers and ranks when asked for, so
 * they follow a change at once, while a list keeps its order until it is sorted again. Lists share
 * their records by pointer; CopyTo makes separate ones.
 */
#include "kestrindb/issues/IssueTblQuerySets.h"

#include "CorvantisDB/queryset/CDataRestriction.h"
#include "CorvantisDB/queryset/CJoinRestriction.h"
#include "fileutil/xml/XMLDoc.h"
#include "kestrindb/issues/AnnotationIssueNames.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <strings.h>

namespace {
namespace KS = KestrinSchema;
// The enumerators below are field indexes within their tables, so their order has to follow
// KestrinSchema; a value put in between would shift all that come after it.
enum EIssueField : int32_t { kIssueId, kColor, kName, kNumbering, kSortOrder };
enum ERelField : int32_t { kRelIssueId, kParentIssueId, kRank };
enum EIssueAnnotField : int32_t { kIAIssueId, kIAAnnotationId };
enum EItemIssueField : int32_t { kIIItemId, kIIIssueId };

// A parent chain deeper than this is a loop in damaged rows; walks stop there.
constexpr int kMaxDepth = 256;

// The search goes on behind the inserted text, so a replacement that contains the searched text,
// such as a quote replaced by two, does not run forever.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Breaks up the two separators of the text forms inside a name, so that "a!#!b" becomes "a#!#b".
// The parsers do not turn this back: a name changed here is read in its changed form.
std::string EscapeIssueName(std::string name)
{
    ReplaceAll(name, "!$!", "$!$");
    ReplaceAll(name, "!#!", "#!#");
    return name;
}

// A decimal number of int range (sign allowed), else 0 and false.
bool ToInt(const std::string& text, int& value)
{
    value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes a minus but no plus sign, so the plus is stepped over here.
    if (first != last && *first == '+')
        ++first;
    int parsed = 0;
    const auto [end, ec] = std::from_chars(first, last, parsed);
    // The whole text must be used up: "12a" gives 0 and false, not 12.
    if (ec != std::errc() || end != last)
        return false;
    value = parsed;
    return true;
}

// A colour code is a position in this table, so reordering the entries would recolour issues that
// hold a code. Red is in the lowest byte: 0x97CBFF is red FF, green CB and blue 97.
const SIssueColor kPalette[] = {
    {0xAAFFAA, "Pale green"},        {0xFAE6E6, "Lavender"},          {0xBBBBFF, "Light pink"},
    {0xFFFFBB, "Pale cyan"},         {0xFFBBFF, "Pale magenta"},      {0xAAFFFF, "Pale yellow"},
    {0xD5FFAA, "Light aquamarine"},  {0x97CBFF, "Sandy orange"},      {0xAAFFD5, "Pale green yellow"},
    {0xFFCB97, "Sky blue"},          {0xE6CCFF, "Pale coral"},        {0x9BFF79, "Light spring green"},
    {0xFF97E6, "Bright orchid"},     {0x97B1FF, "Light salmon"},      {0xFFE697, "Light sky blue"},
    {0xE897FF, "Bright violet"},     {0x97FFE6, "Pale lawn green"},   {0xE6FF97, "Turquoise"},
    {0x79DEFF, "Pale gold"},         {0x88FFA6, "Pale chartreuse"},   {0xFF9B79, "Light slate blue"},
    {0xB197FF, "Light coral"},
};
constexpr int kPaletteCount = static_cast<int>(sizeof kPalette / sizeof kPalette[0]);
// The number 22 is also written out in the restriction of CCustomIssueColorQuerySet, which must
// change along with the table.
static_assert(kPaletteCount == 22);

// Writes red first, taking it from the lowest byte: 0x97CBFF becomes "#FFCB97". Bits above the
// lower 24 are dropped.
CString RgbName(uint32_t color)
{
    CString name;
    name.Format("#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    return name;
}
} // namespace

// ---- CIssueData ----

CIssueData::CIssueData(const SIssueRowRecord& row)
    : m_nId(row.m_nId), m_strName(row.m_strName), m_strNumbering(row.m_strNumbering), m_nColor(row.m_nColor),
      m_bLoadedFlag(false), m_nRank(row.m_nRank)
{
}

// The id, the parent and the loaded flag stay as they are; a new parent has to be set separately.
void CIssueData::UpdateFrom(const SIssueRowRecord& row)
{
    m_nColor = row.m_nColor;
    m_strName = row.m_strName;
    m_nRank = row.m_nRank;
    m_strNumbering = row.m_strNumbering;
}

// 0 stands for a top-level issue, the same value SetParent takes to clear the parent.
uint32_t CIssueData::GetParentId() const
{
    return m_pParent ? m_pParent->m_nId : 0;
}

// Climbs from the issue to its root and puts each step in front, so the root comes first and the
// issue last. On a looping chain the path ends at kMaxDepth entries.
std::vector<const CIssueData*> CIssueData::GetIssuePath() const
{
    std::vector<const CIssueData*> path;
    for (const CIssueData* issue = this; issue && path.size() < kMaxDepth; issue = issue->m_pParent.get())
        path.insert(path.begin(), issue);
    return path;
}

// 0 for a top-level issue, whose path holds just itself.
int CIssueData::GetDepth() const
{
    return static_cast<int>(GetIssuePath().size()) - 1;
}

std::vector<std::string> CIssueData::GetNamePath() const
{
    std::vector<std::string> names;
    for (const CIssueData* issue : GetIssuePath())
        names.push_back(issue->m_strName);
    return names;
}

std::vector<int32_t> CIssueData::GetRankPath() const
{
    std::vector<int32_t> ranks;
    for (const CIssueData* issue : GetIssuePath())
        ranks.push_back(issue->m_nRank);
    return ranks;
}

// Built from the ranks along the path, not from the stored numbering: ranks 3 and 2 give "3.2",
// and a top-level issue of rank 3 gives "3.0". SplitIssueNumbering takes that ".0" off again.
std::string CIssueData::GetNumberingText() const
{
    std::string text;
    for (int32_t rank : GetRankPath())
        text += (text.empty() ? "" : ".") + std::to_string(rank);
    if (text.find('.') == std::string::npos)
        text += ".0";
    return text;
}

// The indent is indentWidth spaces for each level, so width 2 at depth 3 gives six. The number is
// either the stored text or the one worked out from the current ranks; the two can differ after a
// move.
std::string CIssueData::GetDisplayName(bool showNumber, int indentWidth, bool useStoredNumber) const
{
    std::string text;
    if (indentWidth > 0)
        text.append(static_cast<size_t>(indentWidth) * static_cast<size_t>(GetDepth()), ' ');
    if (showNumber)
        text += (useStoredNumber ? m_strNumbering : GetNumberingText()) + " ";
    return text + m_strName;
}

// A bar inside a name becomes "!", so that a bar in the result always separates two levels: "A|B"
// below "C" gives "C|A!B".
std::string CIssueData::GetPathText() const
{
    std::string text;
    // An explicit flag, since text is still empty after a first name that is empty, and the bar
    // must then be written all the same.
    bool first = true;
    for (std::string name : GetNamePath()) {
        std::replace(name.begin(), name.end(), '|', '!');
        text += (first ? "" : "|") + name;
        first = false;
    }
    return text;
}

// Doubles single quotes for use inside a quoted SQL literal; the quotes around the literal are not
// added.
std::string CIssueData::GetSqlName() const
{
    std::string name = m_strName;
    ReplaceAll(name, "'", "''");
    return name;
}

std::string CIssueData::GetXmlName() const
{
    return EscapeXmlText(CString(m_strName)).str();
}

int CIssueData::CompareNames(const CIssueData& a, const CIssueData& b)
{
    return strcasecmp(a.m_strName.c_str(), b.m_strName.c_str());
}

// Gives nine characters, three base-36 digits for each of the first three levels, so that
// comparing keys as text orders the numberings by value: "2" gives "002000000" and "10" gives
// "00a000000", although "10" comes before "2" as plain text. Deeper levels are ignored, so issues
// that differ only there share a key.
std::string CIssueData::GetSortOrderKey(const std::string& numbering)
{
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string key;
    size_t start = 0;
    for (int level = 0; level < 3; ++level) {
        std::string part;
        if (start <= numbering.size()) {
            const size_t dot = numbering.find('.', start);
            part = numbering.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
            // One past the end marks the text as used up, and the remaining levels then get an
            // empty part.
            start = dot == std::string::npos ? numbering.size() + 1 : dot + 1;
        }
        long n = -1;
        // The length limit keeps stol within the range of long, so it cannot throw.
        if (!part.empty() && part.size() < 10 && part.find_first_not_of("0123456789") == std::string::npos)
            n = std::stol(part);
        // 46655 is 36 * 36 * 36 - 1, the largest number three digits hold. Missing, malformed and
        // larger parts all sort as zero.
        if (n < 0 || n > 46655) {
            key += "000";
            continue;
        }
        std::string digits;
        // Takes the lowest digit first and inserts it in front; 37 becomes "011". The fixed three
        // rounds supply the leading zeros.
        for (int i = 0; i < 3; ++i, n /= 36)
            digits.insert(digits.begin(), kDigits[n % 36]);
        key += digits;
    }
    return key;
}

// Both paths must have the same number of levels and agree in name at each, without regard to
// case. Ids, colours and ranks play no part.
bool CIssueData::IsSamePath(const CIssueData& other) const
{
    const auto mine = GetNamePath();
    const auto theirs = other.GetNamePath();
    if (mine.size() != theirs.size())
        return false;
    for (size_t i = 0; i < mine.size(); ++i)
        if (strcasecmp(mine[i].c_str(), theirs[i].c_str()) != 0)
            return false;
    return true;
}

// Here the case of the name counts, unlike in IsSamePath. The numbering compared is the one worked
// out from the ranks, so a differing stored numbering alone is no difference.
bool CIssueData::IsDifferent(const CIssueData& other) const
{
    return !(m_strName == other.m_strName && m_nColor == other.m_nColor && GetParentId() == other.GetParentId() &&
             GetNumberingText() == other.GetNumberingText());
}

// "3.2.1" gives parent "3.2" and rank 1; "3.0" gives an empty parent and rank 3. False means that
// the numbering is empty or its last part is not a number; in the latter case parentNumbering may
// be filled already.
bool SplitIssueNumbering(const CIssueData& issue, std::string& parentNumbering, int& rank)
{
    std::string numbering = issue.m_strNumbering;
    parentNumbering.clear();
    rank = 0;
    if (numbering.empty())
        return false;
    // The dot is part of the test, so "3.10" keeps its last part.
    if (numbering.size() >= 2 && numbering.compare(numbering.size() - 2, 2, ".0") == 0)
        numbering.erase(numbering.size() - 2);
    const size_t dot = numbering.rfind('.');
    std::string rankText = numbering;
    if (dot != std::string::npos) {
        parentNumbering = numbering.substr(0, dot);
        rankText = numbering.substr(dot + 1);
    }
    return ToInt(rankText, rank);
}

// ---- CCIssueDataVector ----

bool CCIssueDataVector::AddIssue(std::shared_ptr<CIssueData> issue, unsigned long parentId, bool sort, int* index)
{
    if (!issue) {
        CXLOG_REPORT(CXLOG_ERROR, "Trying to add invalid Issue.");
        return false;
    }
    push_back(issue);
    if (sort)
        SortByRank();
    // Looked up after the sort, which may have moved the issue. With a repeated id this is the
    // first entry that has it.
    if (index)
        *index = FindIndex(issue->m_nId);
    SetParent(parentId, issue);
    return true;
}

// The parent is looked up in this list, so it has to be added before its children. If it is
// missing, the issue keeps the parent it had, with only a warning in the log.
void CCIssueDataVector::SetParent(unsigned long parentId, const std::shared_ptr<CIssueData>& issue)
{
    if (!issue)
        return;
    if (parentId == 0) {
        issue->m_pParent.reset();
        return;
    }
    auto parent = FindById(parentId);
    if (!parent) {
        CXLOG_REPORT(CXLOG_WARN, "Failed to set issue's parent.");
        return;
    }
    // A parent below the issue itself would close a loop; the issue keeps its place.
    for (const CIssueData* up = parent.get(); up; up = up->m_pParent.get())
        if (up == issue.get()) {
            CXLOG_REPORT(CXLOG_WARN, "Failed to set issue's parent.");
            return;
        }
    issue->m_pParent = parent;
}

// Walks the list and returns the first entry with the id, passing over null entries. The id is cut
// to 32 bits, the width of the record's own.
int CCIssueDataVector::FindIndex(unsigned long issueId) const
{
    for (size_t i = 0; i < size(); ++i)
        if ((*this)[i] && (*this)[i]->m_nId == static_cast<uint32_t>(issueId))
            return static_cast<int>(i);
    return -1;
}

std::shared_ptr<CIssueData> CCIssueDataVector::FindById(unsigned long issueId) const
{
    const int i = FindIndex(issueId);
    return i < 0 ? nullptr : (*this)[static_cast<size_t>(i)];
}

// Builds both paths anew for each entry it looks at, so the cost grows with the length of the list
// and the depth of the tree.
std::shared_ptr<CIssueData> CCIssueDataVector::FindByPath(const CIssueData& issue) const
{
    for (const auto& entry : *this)
        if (entry && entry->IsSamePath(issue))
            return entry;
    return nullptr;
}

std::shared_ptr<CIssueData> CCIssueDataVector::FindRootByName(const std::string& name) const
{
    for (const auto& entry : *this)
        if (entry && !entry->m_pParent && strcasecmp(entry->m_strName.c_str(), name.c_str()) == 0)
            return entry;
    return nullptr;
}

// Only this list lets go of the record. Its children still hold it as their parent and show it in
// their paths until ReplaceParent gives them another.
bool CCIssueDataVector::RemoveIssue(unsigned long issueId)
{
    const int i = FindIndex(issueId);
    if (i < 0)
        return false;
    erase(begin() + i);
    return true;
}

// Parents are compared by pointer, not by id. A null oldParent picks the top-level issues, and a
// null newParent makes the children top-level ones.
void CCIssueDataVector::ReplaceParent(const std::shared_ptr<CIssueData>& oldParent,
                                      const std::shared_ptr<CIssueData>& newParent)
{
    for (auto& entry : *this)
        if (entry && entry->m_pParent == oldParent)
            entry->m_pParent = newParent;
}

// One above the highest rank among the parent's children, so gaps are not filled: ranks 1 and 4
// give 5. The first child gets 1, and a null parent counts the top-level issues.
int CCIssueDataVector::GetNextRank(const std::shared_ptr<CIssueData>& parent) const
{
    int highest = 0;
    for (const auto& entry : *this)
        if (entry && entry->m_pParent == parent)
            highest = std::max(highest, static_cast<int>(entry->m_nRank));
    return highest + 1;
}

// Puts the list in tree order; null entries are not allowed here. Siblings compare by rank alone,
// others by their rank paths level by level.
void CCIssueDataVector::SortByRank()
{
    std::stable_sort(begin(), end(), [](const std::shared_ptr<CIssueData>& a, const std::shared_ptr<CIssueData>& b) {
        if (a->m_pParent == b->m_pParent)
            return a->m_nRank < b->m_nRank;
        const auto pa = a->GetRankPath();
        const auto pb = b->GetRankPath();
        for (size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
            // A missing level counts as 0, which puts a parent of path 2 before its child of path
            // 2, 1, and both before path 3. Equal paths keep their order, as the sort is stable.
            const int32_t x = i < pa.size() ? pa[i] : 0;
            const int32_t y = i < pb.size() ? pb[i] : 0;
            if (x != y)
                return x < y;
        }
        return false;
    });
}

// Names are compared byte by byte, so upper case comes before lower case. As in SortByRank, the
// entries must not be null.
void CCIssueDataVector::SortByName()
{
    // Equal names of two records fall back to the records' addresses, a fixed order of the two.
    std::stable_sort(begin(), end(), [](const std::shared_ptr<CIssueData>& a, const std::shared_ptr<CIssueData>& b) {
        if (a->m_pParent == b->m_pParent) {
            if (a->m_strName != b->m_strName)
                return a->m_strName < b->m_strName;
            return std::less<const CIssueData*>()(a.get(), b.get());
        }
        const auto pa = a->GetIssuePath();
        const auto pb = b->GetIssuePath();
        static const std::string kEmpty;
        for (size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
            const CIssueData* x = i < pa.size() ? pa[i] : nullptr;
            const CIssueData* y = i < pb.size() ? pb[i] : nullptr;
            const std::string& nx = x ? x->m_strName : kEmpty;
            const std::string& ny = y ? y->m_strName : kEmpty;
            if (nx != ny)
                return nx < ny;
            // Two different ancestors of the same name are told apart by address, which keeps the
            // children of each together instead of mixing the two branches.
            if (x != y)
                return std::less<const CIssueData*>()(x, y);
        }
        return false;
    });
}

// The target must be another list, since it is emptied before this one is read.
void CCIssueDataVector::CopyTo(CCIssueDataVector& target) const
{
    target.clear();
    for (const auto& entry : *this)
        target.push_back(std::make_shared<CIssueData>(*entry));
    for (auto& copy : target) {
        if (!copy->m_pParent)
            continue;
        // Until here a copy still points to the original parent. It is moved to the copy with the
        // same id; if the parent is not in the list, the lookup gives null and the copy becomes a
        // top-level issue.
        copy->m_pParent = target.FindById(copy->m_pParent->m_nId);
    }
}

// Compares position by position, so the same issues in another order are unequal. Parents, ranks
// and numberings are not compared.
bool CCIssueDataVector::IsEqual(const CCIssueDataVector& other) const
{
    if (size() != other.size())
        return false;
    for (size_t i = 0; i < size(); ++i) {
        const CIssueData& a = *(*this)[i];
        const CIssueData& b = *other[i];
        if (a.m_nId != b.m_nId || a.m_strName != b.m_strName || a.m_nColor != b.m_nColor)
            return false;
    }
    return true;
}

// Overwrites the record in place, so other lists and children that share it see the change. False
// means that no entry has the id.
bool CCIssueDataVector::UpdateIssue(const CIssueData& record, unsigned long parentId, bool sort, int* index)
{
    auto entry = FindById(record.m_nId);
    if (!entry)
        return false;
    entry->m_nId = record.m_nId;
    entry->m_strName = record.m_strName;
    entry->m_strNumbering = record.m_strNumbering;
    entry->m_nColor = record.m_nColor;
    entry->m_bLoadedFlag = record.m_bLoadedFlag;
    entry->m_bSecondFlag = record.m_bSecondFlag;
    entry->m_nRank = record.m_nRank;
    entry->m_nValue = record.m_nValue;
    // Taken over before the sort, which needs a parent to work out the path. SetParent then has
    // the last word: 0 clears the parent, and an id not found leaves this one.
    entry->m_pParent = record.m_pParent;
    if (sort)
        SortByRank();
    if (index)
        *index = FindIndex(record.m_nId);
    SetParent(parentId, entry);
    return true;
}

// ---- colours ----

int GetIssueColorCount()
{
    return kPaletteCount;
}

const SIssueColor* GetIssueColorPalette(int& count)
{
    count = kPaletteCount;
    return kPalette;
}

// A code is either a position in the palette or, above 0x1000000, a colour with that amount added:
// 2 gives 0xBBBBFF, and 0x10000FF gives 0xFF. Other values pass through as colours.
uint32_t GetIssueColorRGB(int32_t code)
{
    if (code > 0x1000000)
        return static_cast<uint32_t>(code - 0x1000000);
    if (code >= 0 && code < kPaletteCount)
        return kPalette[code].color;
    return static_cast<uint32_t>(code);
}

// The code just past the palette, 22, has an empty name. Beyond it the code is written as a
// colour, and RgbName drops the added 0x1000000: 0x10000FF gives "#FF0000".
void GetIssueColorName(int32_t code, CString& name)
{
    if (code >= 0 && code < kPaletteCount)
        name = kPalette[code].name;
    else if (code == kPaletteCount)
        name = CString();
    else
        name = RgbName(static_cast<uint32_t>(code));
}

// -1 means that no colour was chosen; n then picks one, going round the palette: 23 gives 1.
int32_t GetDefaultIssueColor(int n, int32_t code)
{
    if (code != -1)
        return code;
    const int m = n % kPaletteCount;
    // The remainder takes the sign of n in C++, so -1 would give -1; adding the count makes it 21.
    return m < 0 ? m + kPaletteCount : m;
}

// Accepts a palette name, spelled exactly, or "#" with hex digits; other text gives the first
// palette colour, so a caller cannot tell a failed parse from pale green.
uint32_t ParseIssueColor(const std::string& text, bool swapRGB)
{
    for (const SIssueColor& entry : kPalette)
        if (text == entry.name)
            return entry.color;
    if (!text.empty() && text[0] == '#') {
        uint64_t value = 0;
        const char* first = text.data() + 1;
        const char* last = text.data() + text.size();
        const auto [end, ec] = std::from_chars(first, last, value, 16);
        if (ec == std::errc() && end == last && first != last && value <= 0xFFFFFF) {
            uint32_t color = static_cast<uint32_t>(value);
            // Read as a plain number, "#FFCB97" has red in the high byte. Swapping the outer bytes
            // gives 0x97CBFF, the order the palette uses, which makes this the reverse of RgbName.
            if (swapRGB)
                color = ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
            return color;
        }
    }
    return kPalette[0].color;
}

CIssueColorNames::CIssueColorNames()
{
    for (const SIssueColor& entry : kPalette)
        m_names.emplace_back(entry.color, entry.name);
}

// Takes a colour value, not a palette code. A colour outside the palette gets its hex form.
CString CIssueColorNames::Lookup(uint32_t color) const
{
    for (const auto& [value, name] : m_names)
        if (value == color)
            return CString(name);
    return RgbName(color);
}

// ---- text forms ----

std::string FormatIssueEntry(const std::string& name, int number)
{
    return EscapeIssueName(name) + "!#!" + std::to_string(number);
}

std::string FormatIssueEntryWithFlag(const std::string& name, int number, bool flag)
{
    return FormatIssueEntry(name, number) + "!#!" + (flag ? "1" : "0");
}

// Each entry ends with "!$!", the last one too, as ParseIssueList expects: names A and B with 1
// and 2 give "A!#!1!$!B!#!2!$!". If the lists differ in length, the surplus is left out.
std::string FormatIssueList(const std::vector<std::string>& names, const std::vector<int>& numbers)
{
    std::string text;
    for (size_t i = 0; i < std::min(names.size(), numbers.size()); ++i)
        text += FormatIssueEntry(names[i], numbers[i]) + "!$!";
    return text;
}

// Without a separator the whole text is the name and the result is false. A number that cannot be
// read becomes 0 and still counts as success.
bool ParseIssueEntry(const std::string& text, std::string& name, int& number)
{
    const size_t at = text.find("!#!");
    number = 0;
    if (at == std::string::npos) {
        name = text;
        return false;
    }
    name = text.substr(0, at);
    ToInt(text.substr(at + 3), number);
    return true;
}

bool ParseIssueEntryWithFlag(const std::string& text, std::string& name, int& number, bool& flag)
{
    flag = false;
    const size_t first = text.find("!#!");
    number = 0;
    if (first == std::string::npos) {
        name = text;
        return false;
    }
    name = text.substr(0, first);
    const size_t second = text.find("!#!", first + 3);
    // With one separator only, the name is set but number stays 0, even if a number follows; the
    // entry counts as one without a flag.
    if (second == std::string::npos)
        return false;
    ToInt(text.substr(first + 3, second - first - 3), number);
    int flagValue = 0;
    ToInt(text.substr(second + 3), flagValue);
    flag = flagValue != 0;
    return true;
}

// Text after the last "!$!" is ignored, and entries without "!#!" are skipped without changing the
// result.
bool ParseIssueList(const std::string& text, std::vector<std::pair<std::string, int>>& entries)
{
    entries.clear();
    size_t start = 0;
    for (size_t end = text.find("!$!"); end != std::string::npos; end = text.find("!$!", start)) {
        std::string name;
        int number = 0;
        if (ParseIssueEntry(text.substr(start, end - start), name, number))
            entries.emplace_back(name, number);
        start = end + 3;
    }
    return true;
}

// ---- query sets ----

CIssueSortByNumber::CIssueSortByNumber() : CSortInfo(KS::ISSUE, kSortOrder, true) {}

void CBasicIssueQuerySet::AddIssueFields()
{
    for (int32_t f : {kIssueId, kColor, kName, kNumbering})
        AddField(KS::ISSUE, f);
}

// Without a sort of the caller's, the rows come in the order of the sort field.
CBasicIssueQuerySet::CBasicIssueQuerySet(IKestrinDB* database, const CSortInfo* sort) : CKestrinQuerySet(database)
{
    AddIssueFields();
    const CIssueSortByNumber byNumber;
    SetSortInfo(KS::ISSUE, kSortOrder, sort ? sort : &byNumber);
}

CBasicIssueQuerySet::CBasicIssueQuerySet(IKestrinDB* database, unsigned long itemId, int dataType,
                                         const CSortInfo* sort)
    : CKestrinQuerySet(database)
{
    // Checked before anything is added to the set; any other type leaves no object behind.
    if (dataType != 35)
        throw CCXException(1, "Invalid TVR Type at ctor time", "", "IssueTblQuerySets", __LINE__);
    AddIssueFields();
    CJoinRestriction join(KS::ISSUE, kIssueId, KS::TVRITEMISSUE, kIIIssueId, jtInner);
    AddModifier(&join);
    CDataRestriction byItem(KS::TVRITEMISSUE, kIIItemId, static_cast<uint32_t>(itemId));
    AddModifier(&byItem);
    const CIssueSortByNumber byNumber;
    SetSortInfo(KS::ISSUE, kSortOrder, sort ? sort : &byNumber);
}

void CBasicIssueQuerySet::ResetCurrentRecord()
{
    CKestrinQuerySet::ResetCurrentRecord();
    m_nIssueId = 0;
    m_nColor = 0;
    m_strName = CString();
    m_strNumbering = CString();
}

// A null numbering reads as an empty string. The loaded name and colour are kept apart from the
// editable ones, so SetIssueData does not change what is known of the stored row.
bool CBasicIssueQuerySet::LoadCurrentRecord()
{
    m_nIssueId = static_cast<uint32_t>(GetFieldLong(KS::ISSUE, kIssueId));
    m_nObjectId = m_nIssueId;
    m_nColor = static_cast<int32_t>(GetFieldLong(KS::ISSUE, kColor));
    m_strName = GetFieldString(KS::ISSUE, kName);
    m_strNumbering = IsFieldNull(KS::ISSUE, kNumbering) ? CString() : GetFieldString(KS::ISSUE, kNumbering);
    m_strLoadedName = m_strName;
    m_nLoadedColor = m_nColor;
    return true;
}

// The id is not written; it only identifies the row.
bool CBasicIssueQuerySet::SetDataToRecordset()
{
    return SetFieldLong(m_nColor, KS::ISSUE, kColor) && SetFieldString(m_strName, KS::ISSUE, kName) &&
           SetFieldString(m_strNumbering, KS::ISSUE, kNumbering);
}

// Uses the id kept from the deleted row to refresh the names held for its annotations.
void CBasicIssueQuerySet::OnAfterDelete()
{
    if (GetKestrinDB())
        RefreshAnnotationIssueNamesForIssue(GetKestrinDB(), m_nDeletedId);
}

// Rank and parent are not part of this row and stay as they are in the record;
// GetIssueDataWithParent adds the rank.
void CBasicIssueQuerySet::GetIssueData(CIssueData& issue) const
{
    issue.m_nId = m_nIssueId;
    issue.m_nColor = m_nColor;
    issue.m_strName = m_strName.str();
    issue.m_strNumbering = m_strNumbering.str();
    issue.m_bLoadedFlag = false;
}

void CBasicIssueQuerySet::SetIssueData(const CIssueData& issue)
{
    m_nIssueId = issue.m_nId;
    m_nColor = issue.m_nColor;
    m_strName = CString(issue.m_strName);
    m_strNumbering = CString(issue.m_strNumbering);
}

// The number of each entry is the issue's colour code. The cursor is left at the end of the set.
std::string CBasicIssueQuerySet::FormatIssueRows()
{
    std::string text;
    if (MoveFirst())
        do
            text += FormatIssueEntry(m_strName.str(), m_nColor) + "!$!";
        while (MoveNext());
    return text;
}

CBasicIssueByIdQuerySet::CBasicIssueByIdQuerySet(IKestrinDB* database, unsigned long issueId)
    : CBasicIssueQuerySet(database)
{
    CDataRestriction byId(KS::ISSUE, kIssueId, static_cast<uint32_t>(issueId));
    AddModifier(&byId);
}

CBasicIssueByNameQuerySet::CBasicIssueByNameQuerySet(IKestrinDB* database, const CString& name)
    : CBasicIssueQuerySet(database)
{
    CDataRestriction byName(KS::ISSUE, kName, name.GetString(), rkTextEquals);
    AddModifier(&byName);
}

CCustomIssueColorQuerySet::CCustomIssueColorQuerySet(IKestrinDB* database) : CBasicIssueQuerySet(database)
{
    CDataRestriction custom(KS::ISSUE, kColor, 22, rkGreater);
    AddModifier(&custom);
}

CBasicIssueAnnotationQuerySet::CBasicIssueAnnotationQuerySet(IKestrinDB* database, unsigned long annotationId,
                                                             const CSortInfo* sort)
    : CBasicIssueQuerySet(database, sort)
{
    // An issue linked to several of the annotations comes once for each, and this field tells
    // which one the row belongs to.
    AddField(KS::ISSUEANNOTATION, kIAAnnotationId);
    CDataRestriction joined(KS::ISSUE, kIssueId, KS::ISSUEANNOTATION, kIAIssueId, rkFieldEquals);
    AddModifier(&joined);
    CDataRestriction byAnnotation(KS::ISSUEANNOTATION, kIAAnnotationId, static_cast<uint32_t>(annotationId));
    AddModifier(&byAnnotation);
}

CBasicIssueAnnotationQuerySet::CBasicIssueAnnotationQuerySet(IKestrinDB* database,
                                                             const std::vector<unsigned long>& annotationIds,
                                                             const CSortInfo* sort)
    : CBasicIssueQuerySet(database, sort)
{
    AddField(KS::ISSUEANNOTATION, kIAAnnotationId);
    CDataRestriction joined(KS::ISSUE, kIssueId, KS::ISSUEANNOTATION, kIAIssueId, rkFieldEquals);
    AddModifier(&joined);
    // One IN list: an OR chain of hundreds of ids costs the engines a comparison per id and row.
    if (annotationIds.empty()) {
        AddIdListRestriction(KS::ISSUEANNOTATION, kIAAnnotationId, annotationIds);
        return;
    }
    const std::vector<int32_t> ids(annotationIds.begin(), annotationIds.end());
    CDataRestriction listed(KS::ISSUEANNOTATION, kIAAnnotationId, ids, rkInValues);
    AddModifier(&listed);
}

bool CBasicIssueAnnotationQuerySet::LoadCurrentRecord()
{
    CBasicIssueQuerySet::LoadCurrentRecord();
    m_nAnnotationId = static_cast<uint32_t>(GetFieldLong(KS::ISSUEANNOTATION, kIAAnnotationId));
    return true;
}

CHierarchicalIssueQuerySet::CHierarchicalIssueQuerySet(IKestrinDB* database, const CSortInfo* sort)
    : CBasicIssueQuerySet(database, sort)
{
    AddField(KS::ISSUERELATIONSHIP, kParentIssueId);
    AddField(KS::ISSUERELATIONSHIP, kRank);
    // An issue without a relationship row does not meet this condition and is left out of the set.
    CDataRestriction joined(KS::ISSUE, kIssueId, KS::ISSUERELATIONSHIP, kRelIssueId, rkFieldEquals);
    AddModifier(&joined);
}

void CHierarchicalIssueQuerySet::ResetCurrentRecord()
{
    CBasicIssueQuerySet::ResetCurrentRecord();
    m_nParentId = 0;
    m_nRank = 0;
}

bool CHierarchicalIssueQuerySet::LoadCurrentRecord()
{
    CBasicIssueQuerySet::LoadCurrentRecord();
    // A null parent becomes 0, the mark of a top-level issue used throughout.
    m_nParentId = IsFieldNull(KS::ISSUERELATIONSHIP, kParentIssueId)
                      ? 0u
                      : static_cast<uint32_t>(GetFieldLong(KS::ISSUERELATIONSHIP, kParentIssueId));
    m_nRank = static_cast<int32_t>(GetFieldLong(KS::ISSUERELATIONSHIP, kRank));
    return true;
}

void CHierarchicalIssueQuerySet::GetIssueDataWithParent(CIssueData& issue, unsigned long& parentId) const
{
    GetIssueData(issue);
    parentId = m_nParentId;
    issue.m_nRank = m_nRank;
}

// Appends to the list and leaves what it held in place. Parents are linked in a second pass
// because a child's row may come before its parent's. Without linkParents the issues stay
// unlinked, and their parent ids are not handed out.
bool CHierarchicalIssueQuerySet::GetIssues(CCIssueDataVector& issues, bool linkParents)
{
    if (!Open(false)) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to open queryset.");
        return false;
    }
    // parents counts from the first row read here, so this offset leads from its index to the
    // issue.
    const size_t first = issues.size();
    std::vector<unsigned long> parents;
    if (MoveFirst())
        do {
            auto issue = std::make_shared<CIssueData>();
            unsigned long parentId = 0;
            GetIssueDataWithParent(*issue, parentId);
            issues.push_back(issue);
            parents.push_back(parentId);
        } while (MoveNext());
    Close();
    if (!linkParents)
        return true;
    for (size_t i = 0; i < parents.size(); ++i) {
        if (parents[i] == 0)
            continue;
        const auto& issue = issues[first + i];
        // Searches the whole list, so a parent may also be one that was there before the call.
        auto parent = issues.FindById(parents[i]);
        // A parent chain that comes back on itself in damaged rows is cut where it would close.
        bool loop = false;
        // If A names B as parent and B names A, A is linked first; for B the walk goes from A up
        // to B itself, so B stays a top-level issue.
        for (const CIssueData* up = parent.get(); up && !loop; up = up->m_pParent.get())
            loop = up == issue.get();
        if (parent && !loop) {
            issue->m_pParent = parent;
            continue;
        }
        CString line;
        line.Format("Issue %d (%s) has become orphaned and will become root issue.", static_cast<int>(issue->m_nId),
                    issue->m_strName.c_str());
        CXLOG_REPORT(CXLOG_INFO, line.str());
    }
    return true;
}

// Follows the parent ids from row to row, nearest ancestor first, and leaves the cursor on the
// last row found. The issue itself is not added as a start. False means that the issue or one of
// its ancestors is not in the set; ids found until then stay in the list.
bool CHierarchicalIssueQuerySet::CollectAncestorIds(unsigned long issueId, CIssueIDList& ids)
{
    bool found = FindNum(kIssueId, KS::ISSUE, issueId);
    // The depth bound ends the walk on a parent chain that loops in damaged rows.
    for (int depth = 0; found && m_nParentId != 0 && depth < kMaxDepth; ++depth) {
        // Copied because FindNum moves to another row, whose load replaces m_nParentId.
        const uint32_t parent = m_nParentId;
        if (!ids.Contains(parent))
            ids.Add(parent);
        found = FindNum(kIssueId, KS::ISSUE, parent);
    }
    return found;
}

CHierarchicalIssueByIdQuerySet::CHierarchicalIssueByIdQuerySet(IKestrinDB* database, unsigned long issueId)
    : CHierarchicalIssueQuerySet(database)
{
    CDataRestriction byId(KS::ISSUE, kIssueId, static_cast<uint32_t>(issueId));
    AddModifier(&byId);
}

// An empty result stands for a failed open and an unknown id as well as for an issue with an empty
// name.
CString GetIssueName(IKestrinDB* database, unsigned long issueId)
{
    CBasicIssueByIdQuerySet set(database, issueId);
    if (!set.Open(false) || !set.MoveFirst())
        return CString();
    return set.m_strName;
}

// Reads all issues once and picks the wanted ones, so the names come in the set's sort order, not
// in the order of ids. False can also mean that an id was not found; the names of the others are
// appended even then.
bool GetIssueNames(IKestrinDB* database, const CIssueIDList& ids, std::vector<CString>& names)
{
    CBasicIssueQuerySet set(database);
    if (!set.Open(false))
        return false;
    size_t added = 0;
    if (set.MoveFirst())
        do
            if (ids.Contains(set.m_nIssueId)) {
                names.push_back(set.m_strName);
                ++added;
            }
        while (set.MoveNext());
    return added == static_cast<size_t>(ids.GetCount());
}
