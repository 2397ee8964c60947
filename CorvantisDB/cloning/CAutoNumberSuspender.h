#pragma once
// While it lives, rows can be inserted into a table with explicit values for its identity
// column; afterwards the engine's next generated id follows the highest one written. What each
// engine needs before and after is its dialect's.
#include <cstdint>

class CCorvantisDB;

class CAutoNumberSuspender {
public:
    CAutoNumberSuspender(bool enable, CCorvantisDB* database, uint32_t tableId, uint32_t extra = 0);
    CAutoNumberSuspender(const CAutoNumberSuspender&) = delete;
    CAutoNumberSuspender& operator=(const CAutoNumberSuspender&) = delete;
    ~CAutoNumberSuspender();

    bool IsOk() const { return m_bOk; }

private:
    bool m_bOk = true;
    bool m_bEnabled;
    CCorvantisDB* m_pDB;
    uint32_t m_nTableId;
    uint32_t m_nExtra;
};
