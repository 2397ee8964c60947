/*
 * Custom property definitions are read here from their tables, kept in memory with their
 * relations, entries and items, and used to check imported text. A query set names table fields by
 * number, an adapter routes each number to a record member, and CustPropDefInfo::LoadFromDB
 * gathers the records into one definition. A collection is filled by LoadAll or by a manager found
 * through the database's object registry. InsertValue needs the definition to be in the collection
 * already, because CheckValue judges the text by that definition's type and entries. Copies of a
 * definition share one item list and carry a snapshot of an earlier state.
 */
#include "kestrindb/services/CustPropDefInfo.h"

#include "CorvantisDB/queryset/CSimpleQuerySet.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/content/NavigationCategoryQuerySets.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/resources/Resources.h"
#include "platform/win/Utf8.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

namespace {
namespace KS = KestrinSchema;
namespace T = CustPropTypes;

// Folds byte by byte, so in the default C locale only ASCII letters change and the bytes of a
// multi-byte UTF-8 character stay as they are.
std::string Upper(const std::string& s)
{
    std::string u = s;
    // toupper is undefined for negative values other than EOF, so a char above 127 has to pass
    // through unsigned char first.
    for (char& c : u)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

bool SameText(const CString& a, const CString& b)
{
    return strcasecmp(a.GetString(), b.GetString()) == 0;
}

// The location is whatever fixed text and number the caller passes; it is not taken from the place
// of the call, so it does not follow the code when that moves.
void LogLine(int level, const std::string& text, const char* file, int line, const char* signature)
{
    if (CXLogEnabled(level))
        CXLogPP(level, (text + "\t" + file + " " + std::to_string(line) + " " + signature).c_str());
}

} // namespace

// ---- records ----

CustPropDefBasic::CustPropDefBasic(uint32_t custPropId, CCustPropType type, uint32_t ownerId, const CString& title)
    : m_nCustPropId(custPropId), m_nType(type), m_nOwnerId(ownerId), m_strTitle(title)
{
    // Marks every field from eCustPropId to eGUID, including those the constructor was given no
    // value for. This relies on the basic fields staying one unbroken range of the enum.
    for (int f = eCustPropId; f <= eGUID; ++f)
        MarkField(f);
}

void CustPropDefBasic::Clear()
{
    CDBDataObj::Clear();
    m_nCustPropId = m_nPropTypeId = m_nOwnerId = 0;
    m_nType = 0;
    m_strTitle = m_strGUID = CString();
}

CCustPropDefEntry::CCustPropDefEntry(uint32_t entryId, uint32_t custPropId, const CString& value)
    : m_nEntryId(entryId), m_nCustPropId(custPropId), m_strEntryValue(value)
{
}

void CCustPropDefEntry::Clear()
{
    CDBDataObj::Clear();
    m_nEntryId = m_nCustPropId = 0;
    m_strEntryValue = CString();
    m_bMarked = false;
}

// Orders by text alone with case folded, so "Red" and "RED" are equivalent and the ids play no
// part. That lets a key holding nothing but a text find a stored entry.
bool CaseBlindEntryLess::operator()(const CCustPropDefEntry& a, const CCustPropDefEntry& b) const
{
    return Upper(a.m_strEntryValue.str()) < Upper(b.m_strEntryValue.str());
}

void CustPropDefRelation::Clear()
{
    CDBDataObj::Clear();
    m_nRelationshipId = m_nCustPropId = 0;
    m_nItemType = -1;
}

// ---- the definition ----

CustPropDefInfo::CustPropDefInfo(const CustPropDefInfo& other, NoSnapshot) : CustPropDefBasic(other)
{
    // Copies the state but leaves m_pSnapshot empty. The public copy constructor builds its
    // snapshot through this one; going through itself instead would recurse without end.
    m_relations = other.m_relations;
    m_entries = other.m_entries;
    m_pItems = other.m_pItems;
    m_bItemsLoaded = other.m_bItemsLoaded;
}

CustPropDefInfo::CustPropDefInfo(const CustPropDefInfo& other) : CustPropDefInfo(other, NoSnapshot())
{
    // A snapshot that already exists is handed on, so a copy of a copy still points to the state
    // before the first copy. Only when the source has none is one made from its present state.
    m_pSnapshot = other.m_pSnapshot ? other.m_pSnapshot : std::shared_ptr<CustPropDefInfo>(new CustPropDefInfo(other, NoSnapshot()));
}

// Assignment leaves this object's own m_pSnapshot as it was, unlike copy construction.
CustPropDefInfo& CustPropDefInfo::operator=(const CustPropDefInfo& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

// The item list is shared, not duplicated: both definitions afterwards point to the same
// CCustPropItems, and an item added through one is seen through the other.
void CustPropDefInfo::CopyFrom(const CustPropDefInfo& other)
{
    SetCustPropId(other.GetCustPropId());
    SetPropTypeId(other.GetPropTypeId());
    SetType(other.GetType());
    SetOwnerId(other.GetOwnerId());
    SetTitle(other.GetTitle());
    SetGUID(other.GetGUID());
    m_relations = other.m_relations;
    m_entries = other.m_entries;
    m_pItems = other.m_pItems;
    // The marks are assigned after the setters, so the result carries exactly the other's marks
    // whatever the setters recorded on the way.
    m_nChanged = other.m_nChanged;
    m_nSet = other.m_nSet;
    m_bItemsLoaded = other.m_bItemsLoaded;
}

// Returns false, with this object unchanged, when no definition row has the id: the basic record
// is first read into a local. The snapshot is not touched by a load.
bool CustPropDefInfo::LoadFromDB(IKestrinDB* db, long custPropId, bool withItems)
{
    CustPropDefBasic basic;
    CPDefBasicByIdQuerySet byId(db, custPropId);
    if (!byId.LoadFirst(basic))
        return false;
    // Assigns only the basic part; relations, entries and items are dealt with separately below.
    static_cast<CustPropDefBasic&>(*this) = basic;
    // Load appends to what it is given, so a fresh local is filled and then assigned; loading
    // straight into the member would double the relations on a second load.
    CPRELATIOSHIPS relations;
    CPDefRelationByIdQuerySet(db, custPropId).Load(relations);
    m_relations = relations;
    CustPropDefEntries entries;
    CCPDefEntryByCPIdQuerySet(db, custPropId).Load(entries);
    m_entries = entries;
    if (withItems) {
        if (!m_pItems)
            m_pItems = std::make_shared<CCustPropItems>();
        CCustPropItemByIDQuerySet(db, custPropId).Load(*m_pItems);
    }
    // Without items the flag goes to false even if an older list is still held in m_pItems, so the
    // flag and not the pointer tells whether the last load included them.
    m_bItemsLoaded = withItems;
    return true;
}

// Reads the items from the database and ignores m_pItems. A failure is only logged, so the caller
// cannot learn of it from the call.
void CustPropDefInfo::GetContentItems(IKestrinDB* db, CCustPropItems& out) const
{
    CCustPropItemByIDQuerySet set(db, static_cast<long>(GetCustPropId()));
    if (!set.Load(out))
        LogLine(CXLOG_WARN, "Failed to open CCustPropByBDTypeQuerySet \n", "CustPropDefInfo", 1033,
                "void __thiscall CustPropDefInfo::GetContentItems(class CKestrinDB *,class CCustPropItems &) const");
}

// A type of 0 or more is first translated to its root database type through the navigation
// categories; a negative one is compared as it stands, so for -3 a relation must hold exactly -3.
bool CustPropDefInfo::HasRelationTo(IKestrinDB* db, long dsType) const
{
    const int32_t type = dsType >= 0
                             ? static_cast<int32_t>(CTVRNavigationCategoryQuerySet::GetRootDBTypeFromDSType(db, dsType))
                             : static_cast<int32_t>(dsType);
    return HasRelationToType(type);
}

bool CustPropDefInfo::HasRelationToType(int32_t itemType) const
{
    return std::any_of(m_relations.begin(), m_relations.end(),
                       [itemType](const CustPropDefRelation& r) { return r.m_nItemType == itemType; });
}

// Searches linearly because the entries are ordered by text, not by id. An unknown id gives an
// empty string.
CString CustPropDefInfo::GetEntryText(long entryId) const
{
    for (const auto& [entry, id] : m_entries)
        if (id == entryId)
            return entry.m_strEntryValue;
    return CString();
}

// The pointer refers to the key stored in m_entries, so it is valid only until that entry is
// removed or the entries are replaced.
const CCustPropDefEntry* CustPropDefInfo::FindEntry(const CString& text) const
{
    CCustPropDefEntry key;
    key.m_strEntryValue = text;
    const auto at = m_entries.find(key);
    return at == m_entries.end() ? nullptr : &at->first;
}

// Gives -1 both for an empty text and for one without an entry. The empty text is turned away
// before the lookup, whereas FindEntry does look it up.
long CustPropDefInfo::GetEntryId(const CString& text) const
{
    if (text.IsEmpty())
        return -1;
    CCustPropDefEntry key;
    key.m_strEntryValue = text;
    const auto at = m_entries.find(key);
    return at == m_entries.end() ? -1 : at->second;
}

// Leaves the field marks alone; it is SetEntries that marks eEntries as changed.
void CustPropDefInfo::AddEntry(long entryId, const CString& text)
{
    m_entries.emplace(CCustPropDefEntry(static_cast<uint32_t>(entryId), GetCustPropId(), text), entryId);
}

// Matches without regard to case, does nothing when the text has no entry, and like AddEntry sets
// no field mark.
void CustPropDefInfo::RemoveEntry(const CString& text)
{
    CCustPropDefEntry key;
    key.m_strEntryValue = text;
    m_entries.erase(key);
}

void CustPropDefInfo::GetRelatedItemTypes(std::vector<int>& out) const
{
    for (const CustPropDefRelation& r : m_relations)
        out.push_back(r.m_nItemType);
}

bool CustPropDefInfo::HasMarkedEntry() const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [](const auto& e) { return e.first.m_bMarked; });
}

void CustPropDefInfo::SetEntries(const CustPropDefEntries& entries)
{
    m_entries = entries;
    MarkField(eEntries);
}

// An equal list is ignored, so the field is not marked for a change that is none. The comparison
// is by position: the same relations in another order count as a change.
void CustPropDefInfo::SetRelations(const CPRELATIOSHIPS& relations)
{
    if (relations == m_relations)
        return;
    m_relations = relations;
    MarkField(eRelations);
}

// Keeps a share of the caller's list and counts the items as loaded, even when the list is still
// empty.
void CustPropDefInfo::SetItems(std::shared_ptr<CCustPropItems> items)
{
    m_pItems = std::move(items);
    m_bItemsLoaded = true;
}

// Takes over ids, title and entries, but adds the other's relations to its own: {1, 2} merged with
// {2, 3} gives {1, 2, 3}. The type, the GUID, the items and the snapshot stay as they were.
void CustPropDefInfo::MergeFrom(const CustPropDefInfo& other)
{
    // Saved before the setters run and put back at the end, so a merge leaves no trace in the
    // change marks.
    const uint32_t changed = m_nChanged;
    SetCustPropId(other.GetCustPropId());
    SetPropTypeId(other.GetPropTypeId());
    SetOwnerId(other.GetOwnerId());
    SetTitle(other.GetTitle());
    m_entries = other.m_entries;
    for (const CustPropDefRelation& r : other.m_relations)
        if (std::find(m_relations.begin(), m_relations.end(), r) == m_relations.end())
            m_relations.push_back(r);
    m_nChanged = changed;
}

// ---- the collection ----

CustPropDefInfos::CustPropDefInfos(long itemType, std::shared_ptr<IKestrinDBManager> db)
    : CKestrinDBShell(std::move(db)), m_nItemType(itemType)
{
}

bool CustPropDefInfos::FindById(long custPropId, CustPropDefBasic& out) const
{
    for (const auto& def : *this)
        if (def && def->GetCustPropId() == static_cast<uint32_t>(custPropId)) {
            // Copies only the basic part of the definition; relations, entries and items do not
            // travel with it.
            out = *def;
            return true;
        }
    return false;
}

// Orders by title without regard to case. The comparison reads both titles unchecked, so the
// collection must hold no null pointer here, though the searches in this class accept them.
void CustPropDefInfos::Sort()
{
    std::sort(begin(), end(), [](const auto& a, const auto& b) {
        return strcasecmp(a->GetTitle().GetString(), b->GetTitle().GetString()) < 0;
    });
}

// Appends to what the collection already holds. False means that there is no database or that the
// ids could not be read.
bool CustPropDefInfos::LoadAll(IKestrinDB* db, bool withItems)
{
    if (!db)
        return false;
    std::vector<long> ids;
    if (!CPDefAllIDsQuerySet(db).Load(ids))
        return false;
    for (long id : ids) {
        auto def = std::make_shared<CustPropDefInfo>();
        // A definition whose row cannot be loaded, such as one deleted after the ids were read, is
        // left out and the rest still load.
        if (def->LoadFromDB(db, id, withItems))
            push_back(def);
    }
    return true;
}

// Goes from the database to its registry and from there to the manager; a missing link anywhere
// gives null, which the callers treat as failure.
ICustPropDefManager* CustPropDefInfos::FindManager()
{
    CKestrinDB* db = GetDB(eDefaultUsage);
    std::shared_ptr<ObjReg::CObjectRegistry> registry = db ? db->GetObjectRegistry() : nullptr;
    return registry ? registry->Find<ICustPropDefManager>() : nullptr;
}

// The manager fills a new collection rather than this one, so this one keeps its content, and out
// is replaced only on success.
bool CustPropDefInfos::Get(std::shared_ptr<ICustPropDefCollection>& out)
{
    if (ICustPropDefManager* manager = FindManager()) {
        auto fresh = std::make_shared<CustPropDefInfos>(m_nItemType, GetManager());
        if (manager->FillCollection(*fresh)) {
            out = fresh;
            return true;
        }
    }
    LogLine(CXLOG_DEBUG, "Failed to get the CustPropDefInfos collection.", "CustPropDefInfo", 847,
            "bool __thiscall CustPropDefInfos::Get(class std::shared_ptr<struct ICustPropDefCollection> &)");
    return false;
}

bool CustPropDefInfos::GetDefinitionsForItemType(std::map<long, std::pair<CCustPropType, CString>>& out)
{
    ICustPropDefManager* manager = FindManager();
    if (!manager)
        return false;
    // Works on a temporary collection filled without values, since only ids, types, titles and
    // relations are needed here.
    CustPropDefInfos fresh(m_nItemType, GetManager());
    if (!manager->FillCollectionWithoutValues(fresh))
        return false;
    CKestrinDB* db = GetDB(eDefaultUsage);
    // Keeps the definitions related to this collection's item type. Ids already in out are
    // overwritten and other ids are left there.
    for (const auto& def : fresh)
        if (def && def->HasRelationTo(ContentFaceOf(db), m_nItemType))
            out[static_cast<long>(def->GetCustPropId())] = {def->GetType(), def->GetTitle()};
    return true;
}

bool CustPropDefInfos::ForwardToManager(int32_t a, int32_t b, int32_t c)
{
    ICustPropDefManager* manager = FindManager();
    return manager && manager->Forwarded(a, b, c, *this, true);
}

// Messages and codes grow in step: each code belongs to the message at the same index. The method
// is const for the collection, yet it changes the definition found, which is held by pointer.
bool CustPropDefInfos::InsertValue(unsigned long custPropId, unsigned long itemId, const CString& title,
                                   const CString& value, std::vector<CString>& messages,
                                   std::vector<int>& codes) const
{
    const auto at = std::find_if(begin(), end(), [custPropId](const auto& d) {
        return d && d->GetCustPropId() == static_cast<uint32_t>(custPropId);
    });
    if (at == end()) {
        std::string format;
        // The resource text serves as the format and receives the property's title, because there
        // is no definition to take a title from.
        LoadResourceString(2013, format);
        CString text;
        text.Format(format.c_str(), title.GetString());
        LogLine(CXLOG_WARN, text.str(), "CustPropDefInfo", 788,
                "bool __thiscall CustPropDefInfos::InsertValue(unsigned long,unsigned long,const class "
                "ATL::CStringT<char,class StrTraitMFC_DLL<char,class ATL::ChTraitsCRT<char> > > &,const class "
                "ATL::CStringT<char,class StrTraitMFC_DLL<char,class ATL::ChTraitsCRT<char> > > &,class "
                "std::vector<class ATL::CStringT<char,class StrTraitMFC_DLL<char,class ATL::ChTraitsCRT<char> > "
                "> > &,class std::vector<int> &) const");
        codes.push_back(1);
        messages.push_back(text);
        return false;
    }
    CustPropDefInfo& def = **at;
    // The value belongs to the item it is imported for.
    auto item = std::make_shared<CCustPropItem>(static_cast<uint32_t>(itemId), def.GetCustPropId(), def.GetType());
    // The item is stored only after it passes, so a refused value leaves the definition's items
    // unchanged; the reason is already in messages and codes.
    if (!CheckValue(def, value, *item, messages, codes))
        return false;
    // Creates the list at the first value. SetItems also flags the items as loaded.
    if (!def.GetItems())
        def.SetItems(std::make_shared<CCustPropItems>());
    def.GetItems()->Add(item);
    return true;
}

// ---- checking imported values ----

bool ContainsClockTime(const std::string& text)
{
    // An index past the end counts as no digit, so the checks below may look ahead without testing
    // the length themselves.
    auto digit = [&](size_t i) { return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); };
    auto meridiem = [&](size_t i) {
        // strchr also finds the terminating zero of "aApP", so a zero character inside the text
        // has to be excluded explicitly.
        return i + 1 < text.size() && std::strchr("aApP", text[i]) && text[i] != '\0' &&
               (text[i + 1] == 'm' || text[i + 1] == 'M');
    };
    // A digit followed by "am"/"pm" (a blank between allowed) or by ":" and two digits.
    for (size_t j = 1; j < text.size(); ++j) {
        if (!digit(j - 1))
            continue;
        // "5pm" matches at the p, "5 PM" at the blank and "10:30" at the colon. "10:3" fails for
        // want of a second digit, and "5  pm" because only one blank may stand between.
        if (meridiem(j) || (std::isspace(static_cast<unsigned char>(text[j])) && meridiem(j + 1)) ||
            (text[j] == ':' && digit(j + 1) && digit(j + 2)))
            return true;
    }
    return false;
}

// On success parsedAsTime tells whether the text passed the time-only parse; CheckValue demands
// that for a date-and-time property.
bool ParseCustPropDate(const CString& text, COleDateTime& date, bool& parsedAsTime)
{
    // An empty text is a success with an invalid date, which leaves a date property without a
    // value. As parsedAsTime is false, a date-and-time property still refuses it.
    if (text.IsEmpty()) {
        date = COleDateTime();
        date.SetStatus(COleDateTime::invalid);
        parsedAsTime = false;
        return true;
    }
    parsedAsTime = date.ParseDateTime(text.GetString(), VAR_TIMEVALUEONLY);
    if (!parsedAsTime)
        return date.ParseDateTime(text.GetString(), VAR_DATEVALUEONLY);
    // The time-only parse served as a test; this one reads date and time together and overwrites
    // its result. OLE dates count in days, so adding 0.5 below turns 45000.0 into 45000.5, noon of
    // the same day.
    if (!date.ParseDateTime(text.GetString()))
        return false;
    // A date alone is taken at noon, so that no time zone moves it to another day.
    if (!ContainsClockTime(text.str()))
        date = COleDateTime(date.GetDate() + 0.5);
    return true;
}

// Code 2 goes with a refusal and a false return; code 1 reports a remark on a value that is still
// accepted. One value can give several remarks, as a text that is both too long and holds tabs
// does.
bool CheckValue(const CustPropDefInfo& definition, const CString& valueIn, CCustPropItem& item,
                std::vector<CString>& messages, std::vector<int>& codes)
{
    const CString& title = definition.GetTitle();
    // Each format passed here must take exactly two strings, the title first and then the second
    // text.
    auto say = [&](int code, const char* format, const CString& second) {
        CString text;
        text.Format(format, title.GetString(), second.GetString());
        messages.push_back(text);
        codes.push_back(code);
    };
    auto refuse = [&] {
        say(2, "%s; String = %s", valueIn);
        return false;
    };
    CString value = valueIn;
    // Replaces the value by the entry's stored spelling: "red" becomes "Red" when the list holds
    // "Red". Without a match the value stays as it is.
    auto fromEntry = [&]() -> bool {
        if (const CCustPropDefEntry* entry = definition.FindEntry(value)) {
            value = entry->m_strEntryValue;
            return true;
        }
        return false;
    };
    switch (definition.GetType()) {
    case T::eDate:
    case T::eDateTime: {
        COleDateTime date;
        bool asTime = false;
        if (!ParseCustPropDate(value, date, asTime))
            return refuse();
        if (definition.GetType() == T::eDateTime && !asTime)
            return refuse();
        if (definition.GetType() == T::eDate && ContainsClockTime(value.str()))
            say(1, "contains time that will be removed for the field %s; String =%s", valueIn);
        item.SetDate(date);
        // The flag is 1 for a date with a time and 0 for a date alone.
        item.SetDateFlags(definition.GetType() == T::eDateTime ? 1 : 0);
        return true;
    }
    case T::eEditableList:
        // Cut before the lookup, so it is the shortened text that is compared with the entries.
        // The message still shows the full input.
        if (Utf8Length(value.str()) > 35) {
            say(1, "contains data that is too long and will be truncated for the field %s; String = %s", valueIn);
            value = CString(Utf8Left(value.str(), 35));
        }
        // The result is ignored on purpose of the type: a text without an entry is accepted as
        // typed, while a match takes the stored spelling.
        fromEntry();
        item.FromString(value);
        return true;
    case T::eFixedList:
        // Only listed texts pass. An empty value is looked up like any other and is refused unless
        // the list has an empty entry.
        if (!fromEntry())
            return refuse();
        item.FromString(value);
        return true;
    case T::eCurrency:
    case T::eDecimal:
    case T::eInteger: {
        CDecimal check;
        // The decimal object only judges the text; the item is then given the text itself, not a
        // converted number.
        if (!check.IsValidText(definition.GetType(), value.str()))
            return refuse();
        item.FromString(value);
        return true;
    }
    case T::eText: {
        if (Utf8Length(value.str()) > 256) {
            value = CString(Utf8Left(value.str(), 256));
            // Shows the shortened text followed by "...", unlike the editable list, which shows
            // the whole input.
            say(1, "contains data that is too long and will be truncated for the field %s; String =%s",
                CString((value.str() + "...").c_str()));
        }
        std::string s = value.str();
        bool replaced = false;
        // Each such character becomes one blank, so "a\r\nb" turns into "a", two blanks and "b".
        // The length does not change, so the limit applied above still holds, and a UTF-8 sequence
        // cannot be split since these bytes never occur inside one.
        for (char& c : s)
            if (c == '\t' || c == '\r' || c == '\n') {
                c = ' ';
                replaced = true;
            }
        if (replaced) {
            value = CString(s.c_str());
            say(1, "contains special characters that will be removed for the field %s; String =%s", valueIn);
        }
        item.FromString(value);
        return true;
    }
    case T::eAdvancedText:
        if (Utf8Length(value.str()) > 4000) {
            CString text;
            // Built without the helper because this format takes the title alone; the value, over
            // 4000 characters long, is kept out of the message.
            text.Format("contains data that is too long and will be truncated for the field %s; String =...",
                        title.GetString());
            messages.push_back(text);
            codes.push_back(1);
            value = CString(Utf8Left(value.str(), 4000));
        }
        item.FromString(value);
        return true;
    // A type not handled above passes unchecked, and the item is given no value here.
    default:
        return true;
    }
}

// ---- adapters ----

namespace {
bool UnknownField(const char* file)
{
    LogLine(CXLOG_WARN, "Unable to translate field. This field does not exist in the Table", file, 0,
            "bool RouteAction(int, int, EAdapterAction, _variant_t*, int*)");
    return false;
}
} // namespace

// The base class is initialised before the member, so the record is still set when the base gets
// its copy and is moved only afterwards.
CPDefBasicAdapter::CPDefBasicAdapter(std::shared_ptr<CustPropDefBasic> record)
    : CBaseDBAdapter(record), m_pRecord(std::move(record))
{
}

// Connects a column, given as table and number, to a record member. The numbers must match the
// field arrays of the query sets below; any other column is logged and gives false.
bool CPDefBasicAdapter::RouteAction(int table, int field, EAdapterAction action, _variant_t* value, int* fieldIndex)
{
    using B = CustPropDefBasic;
    B& r = *m_pRecord;
    // The relationship table is joined only to restrict by item type, and the record has no member
    // for it. The answer is success with index -1, so the column is skipped rather than reported
    // as unknown.
    if (table == KS::CUSTPROPRELATIONSHIP && field == 2) {
        if (fieldIndex)
            *fieldIndex = -1;
        return true;
    }
    if (table == KS::CUSTPROPTYPE && field == 2) {
        // Route works on a 32-bit integer, so the type passes through a local and is written back
        // afterwards, whatever the action was.
        int32_t type = r.m_nType;
        const bool ok = Route(B::eType, action, value, fieldIndex, type);
        r.m_nType = type;
        return ok;
    }
    if (table != KS::CUSTPROPDEFINITION)
        return UnknownField("CPDefBasicByIdQuerySet");
    switch (field) {
    case 0: return Route(B::eCustPropId, action, value, fieldIndex, r.m_nCustPropId);
    case 1: return Route(B::ePropTypeId, action, value, fieldIndex, r.m_nPropTypeId);
    case 2: return Route(table, field, B::eTitle, action, value, fieldIndex, r.m_strTitle);
    case 3: return Route(B::eOwnerId, action, value, fieldIndex, r.m_nOwnerId);
    case 4: return Route(table, field, B::eGUID, action, value, fieldIndex, r.m_strGUID);
    default: return UnknownField("CPDefBasicByIdQuerySet");
    }
}

CCPDefEntryAdapter::CCPDefEntryAdapter(std::shared_ptr<CCustPropDefEntry> record)
    : CBaseDBAdapter(record), m_pRecord(std::move(record))
{
}

// The entry's own id is column 0 and the property it belongs to column 1; the query set restricts
// by the latter.
bool CCPDefEntryAdapter::RouteAction(int table, int field, EAdapterAction action, _variant_t* value, int* fieldIndex)
{
    using E = CCustPropDefEntry;
    E& r = *m_pRecord;
    if (table != KS::CUSTPROPDEFINEDENTRY)
        return UnknownField("CPDefEntryByCPIdQuerySet");
    switch (field) {
    case 0: return Route(E::eEntryId, action, value, fieldIndex, r.m_nEntryId);
    case 1: return Route(E::eCustPropId, action, value, fieldIndex, r.m_nCustPropId);
    case 2: return Route(table, field, E::eEntryValue, action, value, fieldIndex, r.m_strEntryValue);
    default: return UnknownField("CPDefEntryByCPIdQuerySet");
    }
}

CPDefRelationAdapter::CPDefRelationAdapter(std::shared_ptr<CustPropDefRelation> record)
    : CBaseDBAdapter(record), m_pRecord(std::move(record))
{
}

bool CPDefRelationAdapter::RouteAction(int table, int field, EAdapterAction action, _variant_t* value,
                                       int* fieldIndex)
{
    using R = CustPropDefRelation;
    R& r = *m_pRecord;
    if (table != KS::CUSTPROPRELATIONSHIP)
        return UnknownField("CPDefRelationByIdQuerySet");
    switch (field) {
    case 0: return Route(R::eRelationshipId, action, value, fieldIndex, r.m_nRelationshipId);
    case 1: return Route(R::eCustPropId, action, value, fieldIndex, r.m_nCustPropId);
    case 2: return Route(R::eItemType, action, value, fieldIndex, r.m_nItemType);
    default: return UnknownField("CPDefRelationByIdQuerySet");
    }
}

// ---- query sets ----

namespace {
// Column numbers as the adapters' RouteAction switches know them. The counts in the argument
// records below (5, 3, 1) are the lengths of these arrays, so a column added here needs both a new
// count and a new case.
const int kDefinitionFields[] = {0, 1, 2, 3, 4};
const int kEntryFields[] = {0, 1, 2};
const int kRelationFields[] = {0, 1, 2};
const int kTypeField[] = {2};
const int kItemTypeField[] = {2};
// The joins are inner: every restriction of these sets falls on the joined tables' rows, so
// an outer join would give the same rows.
constexpr SQueryArgs kTypeArgs = {KS::CUSTPROPTYPE, kTypeField, 1, 0, nullptr, 0};
constexpr SQueryArgs kRelationTypeArgs = {KS::CUSTPROPRELATIONSHIP, kItemTypeField, 1, 0, nullptr, 0};
const SQueryJoin kWithType[] = {{0, &kTypeArgs, 1, 0, nullptr, 0}};
// Two joins, matching the 2 given in kDefinitionRelationTypeArgs: the relationship for the
// restriction and the type table for m_nType.
const SQueryJoin kWithRelationAndType[] = {{0, &kRelationTypeArgs, 0, 1, nullptr, 0}, {0, &kTypeArgs, 1, 0, nullptr, 0}};
const SQueryJoin kWithRelation[] = {{0, &kRelationTypeArgs, 0, 1, nullptr, 0}};
constexpr SQueryArgs kDefinitionArgs = {KS::CUSTPROPDEFINITION, kDefinitionFields, 5, 0, nullptr, 0};
constexpr SQueryArgs kDefinitionTypeArgs = {KS::CUSTPROPDEFINITION, kDefinitionFields, 5, 0, kWithType, 1};
constexpr SQueryArgs kDefinitionRelationTypeArgs = {KS::CUSTPROPDEFINITION, kDefinitionFields, 5, 0,
                                                    kWithRelationAndType, 2};
constexpr SQueryArgs kDefinitionRelationArgs = {KS::CUSTPROPDEFINITION, kDefinitionFields, 5, 0, kWithRelation, 1};
constexpr SQueryArgs kEntryArgs = {KS::CUSTPROPDEFINEDENTRY, kEntryFields, 3, 0, nullptr, 0};
constexpr SQueryArgs kRelationArgs = {KS::CUSTPROPRELATIONSHIP, kRelationFields, 3, 0, nullptr, 0};

// Appends a copy of each record to out without clearing it first, so a caller that reloads must
// pass an empty container.
template <class Set, class Out>
bool LoadInto(Set& set, Out& out)
{
    return set.ForEach([&out](auto* record) {
        if (record)
            out.push_back(*record);
    });
}
} // namespace

// withoutType leaves out the join to the type table. The record then has its m_nPropTypeId but no
// m_nType, which is enough for the title and type id lookups at the end.
CPDefBasicByIdQuerySet::CPDefBasicByIdQuerySet(IKestrinDB* db, long custPropId, bool withoutType)
    : CTVRQuerySetT(db, std::any(custPropId), 0, std::make_shared<CPDefBasicAdapter>(),
                    withoutType ? kDefinitionArgs : kDefinitionTypeArgs)
{
}

bool CPDefBasicByIdQuerySet::Load(std::vector<CustPropDefBasic>& out)
{
    return LoadInto(*this, out);
}

CPDefBasicByDSTypeLegecyIdQuerySet::CPDefBasicByDSTypeLegecyIdQuerySet(IKestrinDB* db, long itemType)
    : CTVRQuerySetT(db, kDefinitionRelationTypeArgs, std::make_shared<CPDefBasicAdapter>())
{
    CDataRestriction r(KS::CUSTPROPRELATIONSHIP, 2, static_cast<int32_t>(itemType));
    AddModifier(&r);
}

bool CPDefBasicByDSTypeLegecyIdQuerySet::Load(std::vector<CustPropDefBasic>& out)
{
    return LoadInto(*this, out);
}

// Narrows by title, property type id and item type. The type table is not joined, so the records
// found carry m_nPropTypeId but not m_nType.
CPDefFindMatchQuerySet::CPDefFindMatchQuerySet(IKestrinDB* db, const CString& title, long propTypeId, long itemType)
    : CTVRQuerySetT(db, kDefinitionRelationArgs, std::make_shared<CPDefBasicAdapter>())
{
    CDataRestriction byTitle(KS::CUSTPROPDEFINITION, 2, title.GetString(), false);
    CDataRestriction byType(KS::CUSTPROPDEFINITION, 1, static_cast<int32_t>(propTypeId));
    CDataRestriction byItemType(KS::CUSTPROPRELATIONSHIP, 2, static_cast<int32_t>(itemType));
    AddModifier(&byTitle);
    AddModifier(&byType);
    AddModifier(&byItemType);
}

bool CPDefFindMatchQuerySet::Load(std::vector<CustPropDefBasic>& out)
{
    return LoadInto(*this, out);
}

// The 1 is the column of the property id in the entry table, where the definition table has it in
// column 0.
CCPDefEntryByCPIdQuerySet::CCPDefEntryByCPIdQuerySet(IKestrinDB* db, long custPropId)
    : CTVRQuerySetT(db, std::any(custPropId), 1, std::make_shared<CCPDefEntryAdapter>(), kEntryArgs)
{
}

bool CCPDefEntryByCPIdQuerySet::Load(CustPropDefEntries& out)
{
    return ForEach([&out](CCustPropDefEntry* entry) {
        if (entry)
            out.emplace(*entry, static_cast<long>(entry->m_nEntryId));
    });
}

// Loads all the property's entries and compares them here without regard to case. entryId is
// written only on a match.
bool CCPDefEntryByCPIdQuerySet::FindEntryId(IKestrinDB* db, long custPropId, const CString& text, long& entryId)
{
    CustPropDefEntries entries;
    CCPDefEntryByCPIdQuerySet(db, custPropId).Load(entries);
    for (const auto& [entry, id] : entries)
        if (SameText(entry.m_strEntryValue, text)) {
            entryId = id;
            return true;
        }
    return false;
}

// Adds the entry id, column 0, to the base set's restriction by property.
CCPDefEntryByCPIdAndEntryIdQuerySet::CCPDefEntryByCPIdAndEntryIdQuerySet(IKestrinDB* db, long custPropId,
                                                                         long entryId)
    : CCPDefEntryByCPIdQuerySet(db, custPropId)
{
    CDataRestriction r(KS::CUSTPROPDEFINEDENTRY, 0, static_cast<int32_t>(entryId));
    AddModifier(&r);
}

CPDefRelationByIdQuerySet::CPDefRelationByIdQuerySet(IKestrinDB* db, long custPropId)
    : CTVRQuerySetT(db, std::any(custPropId), 1, std::make_shared<CPDefRelationAdapter>(), kRelationArgs)
{
}

bool CPDefRelationByIdQuerySet::Load(CPRELATIOSHIPS& out)
{
    return LoadInto(*this, out);
}

namespace {
// The definitions related to the first type and not to the second.
constexpr const char* kAbsentFrom =
    " FROM CustPropRelationship AS SourceCategory INNER JOIN CustPropDefinition ON SourceCategory.CustPropId = "
    "CustPropDefinition.CustPropId WHERE (SourceCategory.ItemType = ?) AND (NOT EXISTS (SELECT RelationshipId FROM "
    "CustPropRelationship WHERE (CustPropId = SourceCategory.CustPropId AND ItemType = ?)))";
} // namespace

// With properties 10 and 11 related to the source type and only 11 to the target type, the count
// is 1. A failure is logged and also returns 0.
unsigned long CPDefRelationByIdQuerySet::CountAbsentRelationshipsBetweenCategories(IKestrinDB* db, long sourceType,
                                                                                   long targetType)
{
    _variant_t count;
    // The values fill the question marks in the order of the shared text: source type first,
    // target type second.
    if (!db || !db->ExecuteScalar(std::string("SELECT COUNT(SourceCategory.ItemType)") + kAbsentFrom,
                                  {_variant_t(static_cast<int32_t>(sourceType)),
                                   _variant_t(static_cast<int32_t>(targetType))},
                                  count) ||
        count.IsNullOrEmpty()) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to get accurate count of absent relationships.");
        return 0;
    }
    return static_cast<unsigned long>(count.ToInt64());
}

// Uses the same condition as the count, but builds for each property found the relation it lacks:
// property 10 gives the pair of 10 and the target type. Nothing is written to the database.
bool CPDefRelationByIdQuerySet::GatherAbsentRelationshipsBetweenCategories(IKestrinDB* db, long sourceType,
                                                                           long targetType, CPRELATIOSHIPS& out)
{
    CString error;
    std::unique_ptr<CSimpleQuerySet> set = db ? std::make_unique<CSimpleQuerySet>(db) : nullptr;
    if (!set || !set->Open(CString((std::string("SELECT SourceCategory.CustPropId") + kAbsentFrom).c_str()),
                           {_variant_t(static_cast<int32_t>(sourceType)), _variant_t(static_cast<int32_t>(targetType))},
                           error)) {
        CXLOG_REPORT(CXLOG_ERROR, "unable to open validation qset");
        return false;
    }
    // No rows is a success that leaves out as it was, unlike a query that could not be opened.
    if (set->IsEmpty()) {
        CXLOG_REPORT(CXLOG_INFO, "There are no custom property conflicts: ");
        return true;
    }
    for (bool row = set->MoveFirst(); row && !set->IsEOF(); row = set->MoveNext())
        out.emplace_back(static_cast<uint32_t>(set->GetFieldLong("CustPropId")), static_cast<int32_t>(targetType));
    return true;
}

bool CPDefAllIDsQuerySet::Load(std::vector<long>& out)
{
    CString error;
    CSimpleQuerySet set(m_pDB);
    if (!m_pDB || !set.Open(CString("select CustPropId from CustPropDefinition"), error)) {
        LogLine(CXLOG_ERROR, "CTVRQuerySetT::ForEach - failed to open", "CPDefBasicByIdQuerySet", 150,
                "bool __thiscall CPDefAllIDsQuerySet::Load(class std::vector<long,class std::allocator<long> > &)");
        return false;
    }
    for (bool row = set.MoveFirst(); row && !set.IsEOF(); row = set.MoveNext())
        out.push_back(set.GetFieldLong("CustPropId"));
    return true;
}

// When no definition has the id, the id itself serves as title, so 42 gives "42" and the caller
// has a text to show either way.
CString GetCustPropTitleById(IKestrinDB* db, long custPropId)
{
    CustPropDefBasic basic;
    if (CPDefBasicByIdQuerySet(db, custPropId, true).LoadFirst(basic))
        return basic.GetTitle();
    CString id;
    // The cast matters because %d reads an int from the variable arguments, and long can be wider.
    id.Format("%d", static_cast<int>(custPropId));
    return id;
}

// Gives 0 when the definition is not found.
long GetCustPropTypeIdById(IKestrinDB* db, long custPropId)
{
    CustPropDefBasic basic;
    return CPDefBasicByIdQuerySet(db, custPropId, true).LoadFirst(basic) ? static_cast<long>(basic.GetPropTypeId()) : 0;
}

// Flattens the definition for events: relations become plain item types and entries plain texts in
// the order of the map. Entry ids and items are not carried over.
CCustPropDefinition ToEventDefinition(const CustPropDefInfo& info)
{
    CCustPropDefinition definition(info.GetCustPropId());
    definition.m_strName = info.GetTitle();
    definition.m_nType = info.GetType();
    for (const CustPropDefRelation& r : info.GetRelations())
        definition.m_relations.push_back(r.m_nItemType);
    for (const auto& [entry, id] : info.GetEntries())
        definition.m_entries.push_back(entry.m_strEntryValue);
    return definition;
}

std::unique_ptr<CCustPropDefCtlrEvent> MakeCustPropDefEvent(int number, const CustPropDefInfo& definition)
{
    return std::make_unique<CCustPropDefCtlrEvent>(number, ToEventDefinition(definition));
}

// Takes the id from the definition passed in and, on success, replaces the whole object; when the
// id has no row, it stays as it was. Items are not loaded because the event form has no place for
// them.
bool CCustPropDefReader::ReadDefinition(CKestrinDB& database, CCustPropDefinition& definition)
{
    CustPropDefInfo info;
    if (!info.LoadFromDB(ContentFaceOf(&database), static_cast<long>(definition.m_nId), false))
        return false;
    definition = ToEventDefinition(info);
    return true;
}
