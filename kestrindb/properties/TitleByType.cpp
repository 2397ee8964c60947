/*
 * Finds the title of a case item from its data type and id, and builds the texts that refer to an
 * item. GetTitleByType picks a query set or helper for each type; four types share the content
 * view through ViewTitle. The id is the item's own id for type 35, and for the types served by
 * ViewTitle it is the legacy id. FormatItemReference calls GetItemReferenceText, which resolves
 * the item's key and then asks GetTitleByType with type 35.
 */
#include "kestrindb/properties/TitleByType.h"

#include "kestrindb/issues/AutoTagQuerySets.h"
#include "kestrindb/annotations/CAnnoSourceQuerySet.h"
#include "kestrindb/content/CharacterAliasQuerySets.h"
#include "kestrindb/content/CharacterQuerySets.h"
#include "kestrindb/content/CommonDocDataQuerySet.h"
#include "kestrindb/entries/EntryTblQuerySets.h"
#include "kestrindb/groups/GroupTblQuerySets.h"
#include "kestrindb/issues/IssueTblQuerySets.h"
#include "kestrindb/content/ItemQuerySet.h"
#include "kestrindb/annotations/KeyFactQuerySet.h"
#include "kestrindb/content/OutlineQuerySets.h"
#include "kestrindb/entries/TranscriptSummaryQuerySet.h"
#include "platform/devkitcx/CCXLogger.h"

namespace {
// The two view fields an id can be matched against; the caller of ViewTitle must pick the one that
// fits its id.
enum EViewField : int { CV_ITEMID = 0, CV_LEGACYID = 2 };

// The Name of the first row of the content view, restricted by the field.
bool ViewTitle(IKestrinDB* db, CKestrinDataTypes::DataType itemType, unsigned long id, int field, CString& title)
{
    // std::any keeps the exact type, here unsigned long, and a reader must ask for that same type
    // to get the id out.
    CCommonDocDataQuerySet set(db, itemType, std::any(id), CCommonDocDataQuerySet::TitleArgs(), field, rkEquals);
    if (!set.Open(false) || !set.MoveFirst())
        return false;
    title = set.GetCurrentItem()->GetTitle();
    set.Close();
    return true;
}
} // namespace

// The cases that open a set return false before touching title when there is no row. Types 16, 17,
// 21, 30 and 32 leave the lookup to a helper and return true whatever it found, so true from them
// does not prove that the item exists.
bool CTitleByType::GetTitleByType(IKestrinDB* db, CKestrinDataTypes::DataType type, unsigned long id, CString& title)
{
    if (!db) {
        CXLOG_REPORT(CXLOG_ERROR, "Kestrin DB is null");
        return false;
    }
    switch (static_cast<int>(type)) {
    case 0:
    case 12:
    case 19:
    case 20:
        return ViewTitle(db, type, id, CV_LEGACYID, title);
    case 2: {
        CBasicEntryByIdQuerySet entry(db, id);
        if (!entry.Open(false) || !entry.MoveFirst())
            return false;
        title = entry.m_strTitle;
        entry.Close();
        return true;
    }
    case 3: {
        CBasicGroupByIdQuerySet group(db, static_cast<int32_t>(id));
        if (!group.Open(false) || !group.MoveFirst())
            return false;
        title = group.m_strName;
        group.Close();
        return true;
    }
    case 16:
        title = CAnnoSourceQuerySet::GetSourceText(db, static_cast<uint32_t>(id));
        return true;
    case 17:
        title = GetIssueName(db, id);
        return true;
    case 21:
        title = GetKeyFactTitle(db, static_cast<uint32_t>(id));
        return true;
    case 22: {
        CCharacterQuerySet character(db, true);
        // Positioned by FindById rather than by a restriction in the constructor, so Open is not
        // called here.
        if (!character.FindById(static_cast<uint32_t>(id)) || !character.MoveFirst())
            return false;
        title = character.GetTitle();
        character.Close();
        return true;
    }
    case 26: {
        CAutoTagByIDQuerySet tag(db, static_cast<int32_t>(id));
        if (!tag.Open(false) || !tag.MoveFirst())
            return false;
        title = tag.m_strPhrase;
        tag.Close();
        return true;
    }
    case 27: {
        CTranscriptSummaryQuerySet summary(db, CTranscriptSummaryQuerySet::eSummary, id);
        if (!summary.Open(false) || !summary.MoveFirst())
            return false;
        title = summary.GetSubject();
        summary.Close();
        return true;
    }
    case 30:
        GetOutlineTitle(db, static_cast<uint32_t>(id), title);
        return true;
    case 32:
        GetOutlineReferenceTitle(db, static_cast<uint32_t>(id), title);
        return true;
    case 34: {
        CCharacterAliasQuerySet alias(db, static_cast<uint32_t>(id));
        if (!alias.Open(false) || !alias.MoveFirst())
            return false;
        title = alias.GetName();
        alias.Close();
        return true;
    }
    case 35: {
        // Here id is an item id of unknown kind, hence eNoDataType and the CV_ITEMID field instead
        // of CV_LEGACYID.
        if (ViewTitle(db, CKestrinDataTypes::eNoDataType, id, CV_ITEMID, title))
            return true;
        // Key facts stand in TVRItem, not in the content view.
        CItemQuerySet item(db, id);
        SItemKey key;
        if (!item.Open(false) || !item.MoveFirst() || !item.GetItemKey(key))
            return false;
        item.Close();
        // Of the items missing from the view, only key facts (type 21) get a title; any other kind
        // ends as not found.
        if (key.itemType != 21)
            return false;
        // The key fact is looked up by its legacy id, not by the item id: item 500 with key type
        // 21 and legacy id 7 asks for key fact 7.
        title = GetKeyFactTitle(db, key.legacyId);
        return true;
    }
    default:
        CXLOG_REPORT(CXLOG_ERROR, "Failed to get title for specified content type");
        return false;
    }
}

CString GetItemReferenceText(IKestrinDB* db, unsigned long itemId, CString& typeText, CString* title)
{
    SItemKey key;
    LookupItemKey(db, itemId, key);
    CString found;
    // A legacy id of 0 after the lookup counts as no such item. On this path typeText comes back
    // as the caller gave it and *title is not written.
    if (key.legacyId == 0 || !CTitleByType::GetTitleByType(db, CKestrinDataTypes::DataType(35), itemId, found))
        return typeText;
    typeText = ESmartKestrinDataTypes::ToString(CKestrinDataTypes::DataType(key.itemType));
    // Must follow the assignment above: the type's display name is the default, which the category
    // name may replace.
    GetItemNavCatName(db, itemId, typeText);
    if (title)
        *title = found;
    CString text;
    text.Format("%s \"%s\"", typeText.GetString(), found.GetString());
    return text;
}

// The two types can differ: type names the thing being described, while the type inside the
// reference comes from the key of itemId.
CString FormatItemReference(IKestrinDB* db, CKestrinDataTypes::DataType type, unsigned long itemId, bool withId)
{
    CString typeText;
    // typeText starts empty, so an item without a title yields an empty reference, which selects
    // the plain name below.
    const CString reference = GetItemReferenceText(db, itemId, typeText);
    const char* name = ESmartKestrinDataTypes::ToString(type);
    CString text;
    if (reference.IsEmpty())
        text.Format("%s", name);
    else if (withId)
        text.Format("%s (ID: %d) for %s", name, static_cast<int>(itemId), reference.GetString());
    else
        text.Format("%s for %s", name, reference.GetString());
    return text;
}
