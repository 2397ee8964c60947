#pragma once
// The summaries of transcripts: one summary, those of a transcript, those overlapping a
// stretch, containing a point, lying before a point, or after or before it, and all of them.
// Packed points compare as unsigned 32-bit numbers, also where the columns store them as
// negative ones (pages from 32768 on). The current row is held in the set's summary record.
#include "kestrindb/content/CKestrinQuerySet.h"
#include "kestrindb/entries/TranscriptSummaryData.h"
#include "transcripts/file/CTranscriptPoint.h"

class CTranscriptSummaryQuerySet : public CKestrinQuerySet, public CTranscriptSummaryData {
public:
    // Which summaries a transcript and a point select.
    enum EPointQuery : int {
        // Start at or before the point and end at or after it, or starting or ending on it;
        // the given summary is left out unless the flag is set.
        eContaining,
        // Start at or before the point, latest end first; the given summary is left out only
        // when the flag is set.
        eStartingBefore,
    };
    // The summary itself, or every summary of the transcript (by start).
    enum EIdKind : int { eSummary, eTranscript };

    CTranscriptSummaryQuerySet(IKestrinDB* database, EIdKind kind, unsigned long id);
    // Those of the transcript overlapping the stretch from start to end.
    CTranscriptSummaryQuerySet(IKestrinDB* database, unsigned long transcriptId, const CTranscriptPoint& start,
                               const CTranscriptPoint& end);
    CTranscriptSummaryQuerySet(IKestrinDB* database, unsigned long summaryId, unsigned long transcriptId,
                               const CTranscriptPoint& point, EPointQuery query, bool flag);
    // Those starting after the point (the sort, else by start), or ending before it (latest
    // start first).
    CTranscriptSummaryQuerySet(IKestrinDB* database, unsigned long transcriptId, const CTranscriptPoint& point,
                               bool forward, const CSortInfo* sort);
    // Every summary, by the sort, else by start.
    explicit CTranscriptSummaryQuerySet(IKestrinDB* database, const CSortInfo* sort = nullptr);

    int GetDataType() const override { return 27; }
    // Subject and text lose their trailing white space; the id is the current object id.
    bool LoadCurrentRecord() override;
    // Every column but the identity.
    bool SetDataToRecordset() override;
    void ResetCurrentRecord() override;

    virtual void SetSummaryData(const CTranscriptSummaryData& data);
    virtual bool GetSummaryData(CTranscriptSummaryData& data) const;

private:
    void AddColumns();
    void Restrict(int field, ERestrictionKind kind, uint32_t value, int open = 0, int close = 0, bool orNext = false);
    // A comparison of a point column with the point as unsigned numbers: one parenthesised pair
    // of conditions, inside the given parentheses.
    void RestrictPoint(int field, ERestrictionKind kind, uint32_t point, int open = 0, int close = 0,
                       bool orNext = false);
    // The point column in unsigned order, or the given sort (a plain one on a point column in
    // unsigned order too).
    void OrderByPoint(int field, bool ascending, const CSortInfo* sort);
};
