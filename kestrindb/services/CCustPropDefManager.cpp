/*
 * Loads a case's custom property definitions and makes the shared loader and reader available to
 * each case passed in. Every load path ends in Fill, which takes the database from the collection
 * itself, reads the full set and keeps what suits the collection's item type.
 */
#include "kestrindb/services/CCustPropDefManager.h"

#include "kestrindb/database/CKestrinDB.h"
#include "platform/devkitcx/ObjectRegistry.h"

namespace {
// What every opened case shares: the objects hold no state of a case.
struct SCaseServices {
    CCustPropDefManager manager;
    CCustPropDefReader reader;
};
SCaseServices& Services()
{
    // Built on first use and kept until the program exits, so the raw pointers registered by
    // InstallInto outlast the cases opened and closed meanwhile.
    static SCaseServices services;
    return services;
}
} // namespace

bool CCustPropDefManager::Fill(CustPropDefInfos& collection, bool withValues)
{
    // Emptied before any check, so a failed load leaves no definitions of an earlier one behind.
    collection.clear();
    CKestrinDB* database = collection.GetDB(IKestrinDBManager::eDefaultUsage);
    IKestrinDB* content = ContentFaceOf(database);
    if (!database || !database->IsOpen() || !content)
        return false;
    CustPropDefInfos all;
    if (!all.LoadAll(content, withValues))
        return false;
    const long itemType = collection.GetItemType();
    // Type -1 skips the relation test; null entries are dropped for every type.
    for (const auto& definition : all)
        if (definition && (itemType == -1 || definition->HasRelationTo(content, itemType)))
            collection.push_back(definition);
    return true;
}

bool CCustPropDefManager::FillCollection(CustPropDefInfos& collection)
{
    return Fill(collection, true);
}

bool CCustPropDefManager::FillCollectionWithoutValues(CustPropDefInfos& collection)
{
    return Fill(collection, false);
}

bool CCustPropDefManager::Forwarded(int32_t, int32_t, int32_t, CustPropDefInfos& collection, bool withValues)
{
    return Fill(collection, withValues);
}

void CCustPropDefManager::InstallInto(CKestrinDB& database)
{
    std::shared_ptr<ObjReg::CObjectRegistry> registry = database.GetObjectRegistry();
    if (!registry) {
        // A registry of the case's own, in which the case is its database manager.
        registry = ObjReg::CObjectRegistry::Create();
        // The database keeps the new registry; the local pointer alone would let it go on return.
        database.KeepObjectRegistry(registry);
        registry->Register(static_cast<IKestrinDBManager*>(&database));
    }
    registry->Register(&Services().manager);
    registry->Register(&Services().reader);
}
