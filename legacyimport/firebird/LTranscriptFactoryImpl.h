#pragma once
// The transcripts of the Firebird back end: empty entities only; nothing is counted, found or
// added in the repository.
#include "legacyimport/firebird/DBImpl.h"
#include "legacyimport/firebird/LTranscriptImpl.h"
#include "repositorydb/model/QvdbContent.h"

namespace FBDB {

class LTranscriptFactoryImpl : public QVDB::ITranscriptFactory, public DBImpl {
public:
    explicit LTranscriptFactoryImpl(QVFC::TPtr<IDatabase> database) : DBImpl(std::move(database)) {}

    // A new, empty LTranscriptImpl on this factory's handle.
    QVFC::TPtr<QVDB::IEntity> CreateEntity() override
    {
        return QVFC::TPtr<QVDB::IEntity>(new LTranscriptImpl(m_database));
    }
    int Count() override { return -1; }
    // Nothing is written: an empty identifier.
    QVFC::LIdent Add(const QVFC::TPtr<QVDB::ITranscript>&, const QVFC::LIdent*) override { return {}; }
    QVFC::TPtr<QVDB::ITranscript> FindByUID(const QVFC::LIdent&) override { return {}; }
};

} // namespace FBDB
