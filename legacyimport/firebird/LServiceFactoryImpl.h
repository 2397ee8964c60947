#pragma once
// The services of a version 9 or 10 repository (QVService): counted and found by their text
// identifier.
#include "legacyimport/firebird/DBImpl.h"
#include "legacyimport/firebird/LServiceImpl.h"
#include "repositorydb/model/QvdbContent.h"

namespace FBDB {

class LServiceFactoryImpl : public QVDB::IServiceFactory, public DBImpl {
public:
    explicit LServiceFactoryImpl(QVFC::TPtr<IDatabase> database) : DBImpl(std::move(database)) {}

    // A new LServiceImpl on this factory's handle; type and state unset.
    QVFC::TPtr<QVDB::IEntity> CreateEntity() override;
    // -1 when the count gave no row.
    int Count() override;
    // The service whose text identifier is exactly the given text; empty without a row. A row
    // whose type or state is empty raises the unknown-error exception.
    QVFC::TPtr<QVDB::IService> FindByUID(const QVFC::LString& service);
    // The same for the identifier's bytes taken as the text.
    QVFC::TPtr<QVDB::IService> FindByUID(const QVFC::LIdent& ident) override;
    // Nothing here: the empty text.
    QVFC::LString GetServiceText(const QVFC::LString&, const QVFC::LString&) override { return {}; }
};

} // namespace FBDB
