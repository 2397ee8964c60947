#pragma once
// The title of any case item that has one, by its data type and id.
#include "kestrindb/core/KestrinDataTypes.h"
#include "platform/mfc/CString.h"

class IKestrinDB;

class CTitleByType {
public:
    // False (title unchanged) when the item is not found or its kind has no title here; the
    // kinds that always answer give a fall-back text instead.
    static bool GetTitleByType(IKestrinDB* db, CKestrinDataTypes::DataType type, unsigned long id, CString& title);
};

// The text that names an item: its type's display name (or its custom category's name) and its
// title in double quotes, with the title through the optional out; the type text given
// unchanged when the item has no title.
CString GetItemReferenceText(IKestrinDB* db, unsigned long itemId, CString& typeText, CString* title = nullptr);
// "Document (ID: 5) for Document \"Memo\"" with the id, "Document for ..." without; the data
// type's display name alone when the item has no reference text.
CString FormatItemReference(IKestrinDB* db, CKestrinDataTypes::DataType type, unsigned long itemId, bool withId);
