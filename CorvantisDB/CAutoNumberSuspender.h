#pragma once
// While it lives, rows can be inserted into a table with explicit values for its identity
// column. Both engines take explicit ids at any time; what remains is to check the table and,
// on PostgreSQL, to move the identity's sequence past the highest id afterwards so that the
// next generated id does not collide.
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
