#pragma once
// A transcript of the Firebird back end: a record only. The older repositories keep their
// transcripts in the case databases, so nothing here reads or writes the repository.
#include "foundation/threads/LScopedLock.h"
#include "legacyimport/firebird/DBImpl.h"
#include "repositorydb/model/QvdbContent.h"

namespace FBDB {

class LTranscriptImpl : public QVDB::ITranscript, public DBImpl {
public:
    explicit LTranscriptImpl(QVFC::TPtr<IDatabase> database = nullptr) : DBImpl(std::move(database)) {}

    bool Store() override { return false; }
    bool Delete() override { return false; }
    // Always empty, read under the transcript's mutex.
    QVFC::TPtr<QVDB::IDocument> GetDocument() override
    {
        QVFC::LScopedLock lock(m_mutex);
        return m_pDocument;
    }
};

} // namespace FBDB
