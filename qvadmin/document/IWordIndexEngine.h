#pragma once
// The word-index engine as the word-index build of repository cases calls it: one build
// session per case over its open case database. The word-index code installs an engine; while
// none is installed the build commands are not offered.
#include <memory>
#include <string>

class CBuildProgress;
class CKestrinDB;

// The engine's build results.
enum EWordIndexBuildResult : int {
    eWordIndexBuilt = 0,
    eWordIndexCancelled = 4,
    eWordIndexLocked = 35,
};

// One case's build. The session owns the engine's search client, its case-database delegate,
// the document synchronisation, the content folder list and the sort table, and releases them
// all when it is destroyed.
class IWordIndexBuildSession {
public:
    virtual ~IWordIndexBuildSession() = default;
    // Brings the WIDocuments table in step with the case's content; false on failure.
    virtual bool SyncDocuments() = 0;
    // Opens the search client on the case's word-index folder: 0, else the engine's code.
    virtual int OpenSearchClient(const std::string& folder) = 0;
    // Collects the case's content folders and fills the sort table from its query sets.
    virtual bool PrepareContent() = 0;
    // Builds or updates the index: 0 built, 4 cancelled through the sink, 35 the index's build
    // lock is held by another client, any other value an error.
    virtual int Build(CBuildProgress* progress, const std::string& noiseWordFile, bool rebuildAll) = 0;
};

class IWordIndexEngine {
public:
    virtual ~IWordIndexEngine() = default;
    // A session over the open case database (which outlives it), or null.
    virtual std::unique_ptr<IWordIndexBuildSession> BeginBuild(CKestrinDB& database) = 0;
};

// The installed engine (not owned), or null.
IWordIndexEngine* GetWordIndexEngine();
void SetWordIndexEngine(IWordIndexEngine* engine);
