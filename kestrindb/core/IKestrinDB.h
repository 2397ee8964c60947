#pragma once
// The case database as the files it is made of see it: the query sets, the upgrader and its
// steps, the helpers they call (the issue writer, the word index's delegate, the initial rows)
// and the project file. It is the connection (CKestrinDBRaw) with the facts of the case those
// files ask for; CKestrinDB implements it. They take this face instead of CKestrinDB, so
// CKestrinDB includes them and none of them includes CKestrinDB back.
#include "kestrindb/core/CKestrinDBRaw.h"

#include <cstdint>
#include <string>
#include <vector>

class CZelEvent;
class DB_SCHEMA;

class IKestrinDB : public CKestrinDBRaw {
public:
    // The schema version this program writes, and the range of stored versions it opens.
    static constexpr unsigned kCurrentVersion = 22;
    static constexpr unsigned kCurrentMinorVersion = 1;
    static constexpr unsigned kMinimumVersion = 22;
    static constexpr unsigned kMaximumVersion = 22;

    static unsigned GetCurrentVersion() { return kCurrentVersion; }
    static unsigned GetCurrentMinorVersion() { return kCurrentMinorVersion; }
    static unsigned GetMinimumVersion() { return kMinimumVersion; }
    static unsigned GetMaximumVersion() { return kMaximumVersion; }

    // ---- the case ----
    // The case's project id (CaseId) as the open read it.
    virtual int32_t GetCaseId() const = 0;
    virtual const DB_SCHEMA& GetSchema() const = 0;
    // Sets or clears bits of the case information row's Flags.
    virtual bool SetFlag(bool set, uint32_t mask) = 0;
    // The program's first annotation colour (yellow without a colour provider).
    virtual uint32_t GetDefaultColor1() const = 0;
    // The quick-mark colour (0xFFFF without a colour provider) and the auto-tag colour.
    virtual uint32_t GetDefaultColor2() const = 0;
    virtual uint32_t GetAutoTagColor() const = 0;
    // Whether the case is used for realtime work, so that transcript lists keep realtime
    // transcripts; false until set.
    virtual bool IsRealtimeCase() const = 0;
    // Raises the event on the case's event hub when the database raises events.
    virtual void SendEvent(CZelEvent& event) = 0;
    // Whether SendEvent would raise anything now: an event that would not be sent need not be
    // made.
    virtual bool SendsEvents() const { return true; }
    // Hands a step of long work to the progress call-back the owner set, if any.
    virtual void CallReportCallback(int code, int32_t* value, const char* text1, const char* text2) = 0;

    // ---- statements beyond the connection's ----
    virtual bool ExecuteSQL(const std::string& statement) = 0;
    // Runs a statement with values bound to its "?" markers and gives its rows; a failure is
    // logged with the statement and answers false with the engine's error text.
    virtual bool QueryRows(const std::string& sql, const std::vector<_variant_t>& params, ado::ResultSet& rows,
                           std::string* error) = 0;

    // ---- content folders and files ----
    virtual std::string GetExhibitsFolder() const = 0;
    virtual std::string GetOCRFolder() const = 0;
    virtual std::string GetOutlinesFolder() const = 0;
    virtual std::string GetPleadingsFolder() const = 0;
    virtual std::string GetResearchFolder() const = 0;
    virtual std::string GetTranscriptsFolder() const = 0;
    // The content file of a kind; empty (and logged) for a kind without files, and for a name
    // that would leave its folder.
    virtual std::string GetContentPath(int dataType, const std::string& name) = 0;
};
