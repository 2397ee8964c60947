#pragma once
// What the case-data utility is handed by the import that runs it: a progress sink, a receiver
// of failure kinds, a source of the count the import asked about, and the question for the
// password of a protected transcript. Each stays its caller's.
#include <string>

class IDataUtilityProgressInterface {
public:
    virtual ~IDataUtilityProgressInterface() = default;
    virtual void SetValues(int a, int b, int c, int d) = 0;
    // Advances by the amount and shows the texts; either may be null.
    virtual void Step(int amount, const char* caption, const char* text) = 0;
    virtual void Done() = 0;
};

class IKestrinDataErrorInterface {
public:
    // Failure kinds of the plain-text transcript imports.
    enum EKind : int { eStageFailed = 1, eSourceNotFound = 2, eNoTempFile = 3, eRecordFailed = 4 };
    virtual ~IKestrinDataErrorInterface() = default;
    virtual void ReportError(int kind, std::string detail) = 0;
};

class IDataUtilityQueryInterface {
public:
    virtual ~IDataUtilityQueryInterface() = default;
    virtual int GetQueriedCount() = 0;
};

class ITranscriptPasswordQuery {
public:
    virtual ~ITranscriptPasswordQuery() = default;
    // Asks for the password of the protected transcript copied to the temporary path; false when
    // the person gave none.
    virtual bool QueryPassword(const char* tempPath, std::string& password, bool& flag,
                               const char* transcriptName) = 0;
};
