#pragma once
// The case information table: its one row (case id, version pair, flags, GUID, auto-tag
// colour) and the case's status flags (1 offline case, 2 secure case), which the row keeps only
// enciphered in EncStatus. A status text that does not decode leaves the status unknown, and
// every test of the flags then refuses the case rather than take it as unsecured.
#include "foundation/crypto/LBlowfish.h"
#include "kestrindb/content/CKestrinQuerySet.h"

#include <cstdint>
#include <memory>
#include <string>


enum ECaseStatusFlag : uint32_t { eOfflineCase = 1, eSecureCase = 2 };

class CCaseQuerySet : public CKestrinQuerySet {
public:
    // With restrict, the set covers the row of the database's case id once the database has
    // read it; before that it covers the whole table (logged).
    CCaseQuerySet(IKestrinDB* database, bool restrict);
    ~CCaseQuerySet() override;

    int GetDataType() const override { return -1; }
    int GetEventTableId() const override { return -1; }
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override;

    // The EncStatus text of the current flags; empty (logged) when the random source fails.
    std::string GetEncryptedStatusFlags();
    // Sets the flags from a stored text: null or empty give 0. False (logged, the status then
    // unknown) when the text does not decode to a status.
    bool DecodeStatusFlags(const std::string& text);
    void InitStatusCipher();

    // Whether any of the bits is set; false while the status is unknown.
    bool TestStatusFlag(uint32_t bits) const;
    bool IsStatusKnown() const { return m_bStatusKnown; }
    // The flags become the bits, every other bit cleared; the status is then known.
    void SetStatusFlags(uint32_t bits) { m_nStatusFlags = bits, m_bStatusKnown = true; }
    void ClearStatusFlags(uint32_t bits) { m_nStatusFlags &= ~bits; }
    uint32_t GetStatusFlags() const { return m_nStatusFlags; }

    // Open, first row, change, save. Raise a CCXException ("%s Unable to open destination
    // database." / "%s Unable to write to destination database.", the context first).
    void ChangeStatusFlags(uint32_t bits, const char* context, bool clear);
    void RemoveStatusFlags(uint32_t bits, const char* context) { ChangeStatusFlags(bits, context, true); }
    void AddFlags(uint32_t bits, const char* context);
    void RemoveFlags(uint32_t bits, const char* context);
    bool HasFlag(uint32_t bits, const char* context);

    int32_t GetCaseId() const { return m_nCaseId; }
    int32_t GetVersion() const { return m_nVersion; }
    int32_t GetMinorVersion() const { return m_nMinorVersion; }
    int32_t GetFlags() const { return m_nFlags; }
    const std::string& GetGuid() const { return m_strGuid; }
    uint32_t GetAutoTagColor() const { return m_nAutoTagColor; }
    void SetAutoTagColor(uint32_t color) { m_nAutoTagColor = color; }
    void SetVersion(int32_t version) { m_nVersion = version; }
    void SetMinorVersion(int32_t minor) { m_nMinorVersion = minor; }
    void SetGuid(const std::string& guid) { m_strGuid = guid; }

private:
    void OpenFirstRow(const char* context);
    void Save(const char* context);

    int32_t m_nCaseId = 0;
    int32_t m_nVersion = 0;
    int32_t m_nMinorVersion = 0;
    int32_t m_nFlags = 0;
    std::string m_strGuid;
    uint32_t m_nAutoTagColor = 0x8000;
    uint32_t m_nStatusFlags = 0;
    bool m_bStatusKnown = true;
    std::unique_ptr<QVFC::LBlowfish> m_pStatusCipher;
    bool m_bCipherMade = false;
};

class CUpdateCaseGuidQuerySet : public CKestrinQuerySet {
public:
    CUpdateCaseGuidQuerySet(IKestrinDB* database, bool restrict);
    int GetDataType() const override { return -1; }
    int GetEventTableId() const override { return -1; }
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override;
    // Gives the row a new GUID.
    bool DoUpdateGuid();

    int32_t m_nCaseId = 0;
    std::string m_strGuid;
};

// 1 or 0 by the bits in the case's status, -1 when the row or its status cannot be read; 0
// without a database.
int QueryCaseStatusFlag(IKestrinDB* database, uint32_t bits);
int IsOfflineCase(IKestrinDB* database);
int IsSecureCase(IKestrinDB* database);
int IsUnsecuredCase(IKestrinDB* database);
