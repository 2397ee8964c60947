#pragma once
// The title of any case item that has one, by its data type and id.
#include "kestrindb/KestrinDataTypes.h"
#include "platform/mfc/CString.h"

class IKestrinDB;

class CTitleByType {
public:
    // False (title unchanged) when the item is not found or its kind has no title here; the
    // kinds that always answer give a fall-back text instead.
    static bool GetTitleByType(IKestrinDB* db, CKestrinDataTypes::DataType type, unsigned long id, CString& title);
};
