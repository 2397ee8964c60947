#pragma once
// The writer that stores changed issues of a case's issue tree in one transaction, as the
// upgrade renumbers them.
#include "kestrindb/IssueTblQuerySets.h"

class IKestrinDB;
using CIssueDataList = CCIssueDataVector;

class CIssueDbWriter {
public:
    virtual ~CIssueDbWriter() = default;
    // Writes every changed issue (colour, name, numbering from its ranks, sort key) and its
    // relationship row (parent, rank), all in one transaction with bound values. False, with
    // nothing stored, when any statement fails.
    bool SaveChangedIssues(IKestrinDB& db, const CIssueDataList& changed);
};
