#pragma once
// The base of every importer and older-project file parser: it holds the caller's progress
// sinks and relays each progress call to the reference-counted sink when there is one, else to
// the plain sink, else nowhere. The texts last sent are kept as UTF-16 copies.
#include "fileutil/progress/IProgressCXMimic.h"
#include "legacyimport/qvfiles/IProgressCX.h"

#include <string>

class CIProgressCXHandler {
public:
    CIProgressCXHandler() = default;
    // Holds one reference on com.
    CIProgressCXHandler(IProgressCX* com, IProgressCXMimic* plain);
    CIProgressCXHandler(const CIProgressCXHandler&) = delete;
    CIProgressCXHandler& operator=(const CIProgressCXHandler&) = delete;
    virtual ~CIProgressCXHandler();

    // Stores both, holding a reference on the new com sink and letting the old one go.
    void SetSinks(IProgressCX* com, IProgressCXMimic* plain);
    // A weight above 0 is stored and sets the weighted flag; answers the flag.
    bool SetWeight(int weight);
    int GetWeight() const { return m_nWeight; }
    bool IsWeighted() const { return m_bWeighted; }

    void Begin(const char* title, int low, int high);
    void SetNames(const char* first, const char* second);
    void Step(int amount, const char* status);
    void Finish(const char* text);
    void Message(int kind, const char* text);
    void Pump();

    // The UTF-16 copies of the last texts relayed (Begin, Step, Finish and Message the first,
    // SetNames both).
    const std::u16string& GetFirstText() const { return m_strFirst; }
    const std::u16string& GetSecondText() const { return m_strSecond; }

    IProgressCX* GetComSink() const { return m_pCom; }
    IProgressCXMimic* GetPlainSink() const { return m_pPlain; }

private:
    // Converts into the kept copy; a failed allocation raises the out-of-memory COM error.
    static void Keep(std::u16string& copy, const char* text);

    IProgressCX* m_pCom = nullptr;
    IProgressCXMimic* m_pPlain = nullptr;
    std::u16string m_strFirst;
    std::u16string m_strSecond;
    int m_nWeight = 0;
    bool m_bWeighted = false;
};

// For a negative result records the description and the source as the thread's error record
// (platform/win/WinErrorInfo.h); any other result leaves the record as it is. Answers the
// result unchanged.
HRESULT SetComErrorInfo(HRESULT result, const char* description, const char* source);
