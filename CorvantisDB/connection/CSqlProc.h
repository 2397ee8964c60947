#pragma once
// A stored SQL batch run on a database: the text (the one written for the database's engine),
// its named parameters, and the columns of the first row it returns, kept by name.
#include "CorvantisDB/connection/CSqlParamReplacer.h"
#include "platform/ado/AdoVariant.h"

#include <map>
#include <set>
#include <vector>

class CCorvantisDB;

class CSqlProc : public CSqlParamReplacer {
public:
    CSqlProc(CCorvantisDB* connection, unsigned resourceId);
    CSqlProc(CCorvantisDB* connection, const CString& text);

    virtual void ProcessResults() {}
    // A copy of the named result (empty when there is none); a name with no exact match is
    // looked for without regard to case, as PostgreSQL folds unquoted column names.
    virtual _variant_t GetResultValue(const char* name);

    // SetParameters, the text with its values, run as one batch; the first row's columns are
    // added to the results (names already there keep their value), then ProcessResults.
    virtual bool Execute();

    bool GetResultBool(const char* name);
    long GetResultLong(const char* name);
    CString GetResultString(const char* name);
    COleDateTime GetResultDate(const char* name);
    std::set<long> GetResultIdSet(const char* name);
    std::vector<long> GetResultIdList(const char* name);
    // "<ItemCounts Name="value" .../>" of every result in name order.
    _variant_t GetItemCountsXml();

    const std::map<std::string, _variant_t>& GetResults() const { return m_results; }

protected:
    CCorvantisDB* m_pConnection;
    std::map<std::string, _variant_t> m_results;
};
