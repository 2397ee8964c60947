#pragma once
// The loader of a case's custom property definitions that the program registers with each case
// it opens: it fills the definition collections of that case (with or without the items'
// values) from the case's own tables, and reads definitions for the case-event records.
#include "kestrindb/services/CustPropDefInfo.h"

#include <memory>

class CKestrinDB;
namespace ObjReg {
class CObjectRegistry;
}

class CCustPropDefManager : public ICustPropDefManager {
public:
    // The definitions of the collection's case that relate to its content type (its kind of
    // content as the navigation pane numbers it; every definition for a collection of no
    // type, -1), each with the values items hold for it. The
    // collection is emptied first; false when its case is not open or cannot be read.
    bool FillCollection(CustPropDefInfos& collection) override;
    // The same without the values.
    bool FillCollectionWithoutValues(CustPropDefInfos& collection) override;
    // The collection read again from its case, with the values when the flag is set; the three
    // numbers are the caller's and not read here.
    bool Forwarded(int32_t a, int32_t b, int32_t c, CustPropDefInfos& collection, bool withValues) override;

    // The process-wide manager and definition reader, registered with the case's object
    // registry (made for the case when it has none), so that the case's definition
    // collections and event records find them. Registering twice changes nothing.
    static void InstallInto(CKestrinDB& database);

private:
    bool Fill(CustPropDefInfos& collection, bool withValues);
};
