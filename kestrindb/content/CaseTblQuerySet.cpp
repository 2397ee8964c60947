#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/content/CaseTblQuerySet.h"

#include "fileutil/text/CBinData.h"
#include "foundation/settings/LInstallSettings.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/core/KestrinDBHelpers.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/WinRandom.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

// The key of the case status texts: 12 bytes (as hexadecimal digits), the same in every
// program that reads or writes case databases. A build may set its own; an installation may
// override it with the value "CaseStatusKey" (REG_BINARY or REG_SZ, 1 to 12 bytes) under
// HKEY_LOCAL_MACHINE\SOFTWARE\Quorvane\Talmer Quorvane\Security. Never logged.
#ifndef TAVREL_CASE_STATUS_KEY
#define TAVREL_CASE_STATUS_KEY "5e2ac9147bd03f8166e4a0d2"
#endif

namespace KS = KestrinSchema;

namespace {
constexpr int kStatusKeyBytes = 12;

QVFC::LString StatusKey()
{
    const char* hex = TAVREL_CASE_STATUS_KEY;
    std::string builtIn;
    for (size_t i = 0; hex[i] && hex[i + 1] && builtIn.size() < kStatusKeyBytes; i += 2)
        builtIn.push_back(static_cast<char>(std::strtol(std::string(hex + i, 2).c_str(), nullptr, 16)));
    return QVFC::ReadInstallSecret("CaseStatusKey",
                                   QVFC::LString(builtIn.data(), static_cast<int>(builtIn.size())), kStatusKeyBytes);
}

// A run of 0 to 15 random capital letters; false when the run's length cannot be drawn.
bool RandomRun(std::string& run, char fallback)
{
    uint32_t length = 0;
    if (!RandomUInt32(length))
        return false;
    length &= 0xF;
    run.clear();
    for (uint32_t i = 0; i < length; ++i) {
        uint32_t r = 0;
        run.push_back(RandomUInt32(r) ? static_cast<char>('A' + r % 26) : static_cast<char>(fallback + i));
    }
    return true;
}
} // namespace

// ---- CCaseQuerySet ----

CCaseQuerySet::CCaseQuerySet(IKestrinDB* database, bool restrict) : CKestrinQuerySet(database)
{
    for (int32_t field = KS::CA_CASEID; field <= KS::CA_MINORVERSION; ++field)
        AddField(KS::CASEINFO, field);
    if (restrict && database) {
        if (database->GetCaseId() != 0) {
            CDataRestriction byId(KS::CASEINFO, KS::CA_CASEID, database->GetCaseId());
            AddModifier(&byId);
        } else {
            CXLogPPInfo("Unable to open by project id - it has not been read yet.");
        }
    }
}

CCaseQuerySet::~CCaseQuerySet() = default;

void CCaseQuerySet::InitStatusCipher()
{
    if (m_bCipherMade)
        return;
    const QVFC::LString key = StatusKey();
    m_pStatusCipher =
        std::make_unique<QVFC::LBlowfish>(QVFC::LBlowfish::ForFixedKey(key.data(), static_cast<int>(key.size())));
    m_bCipherMade = true;
}

bool CCaseQuerySet::LoadCurrentRecord()
{
    const int32_t t = KS::CASEINFO;
    m_nCaseId = static_cast<int32_t>(GetFieldLong(t, KS::CA_CASEID));
    m_nObjectId = static_cast<uint32_t>(m_nCaseId);
    m_nVersion = static_cast<int32_t>(GetFieldLong(t, KS::CA_VERSION));
    m_nFlags = static_cast<int32_t>(GetFieldLong(t, KS::CA_FLAGS));
    m_strGuid = GetFieldString(t, KS::CA_GUID).str();
    m_nAutoTagColor = static_cast<uint32_t>(GetFieldLong(t, KS::CA_AUTOTAGCOLOR));
    DecodeStatusFlags(IsFieldNull(t, KS::CA_ENCSTATUS) ? std::string() : GetFieldString(t, KS::CA_ENCSTATUS).str());
    m_nMinorVersion = static_cast<int32_t>(GetFieldLong(t, KS::CA_MINORVERSION));
    return true;
}

bool CCaseQuerySet::SetDataToRecordset()
{
    const int32_t t = KS::CASEINFO;
    return SetFieldLong(m_nVersion, t, KS::CA_VERSION) && SetFieldLong(m_nFlags, t, KS::CA_FLAGS) &&
           SetFieldString(CString(m_strGuid), t, KS::CA_GUID) &&
           SetFieldLong(static_cast<long>(static_cast<int32_t>(m_nAutoTagColor)), t, KS::CA_AUTOTAGCOLOR) &&
           SetFieldString(CString(GetEncryptedStatusFlags()), t, KS::CA_ENCSTATUS) &&
           SetFieldLong(m_nMinorVersion, t, KS::CA_MINORVERSION);
}

std::string CCaseQuerySet::GetEncryptedStatusFlags()
{
    std::string head, tail;
    if (!RandomRun(head, 'A') || !RandomRun(tail, 'F')) {
        CXLogPPError("Case Status Not Saved: Random Number not generated.");
        return {};
    }
    std::string plain = head + "!" + std::to_string(static_cast<int32_t>(m_nStatusFlags)) + "!" + tail;
    InitStatusCipher();
    m_pStatusCipher->Encrypt(plain.data(), static_cast<unsigned>(plain.size()));
    CBinData data(64);
    if (!data.SetBytes(plain.data(), static_cast<int>(plain.size())) || !data.ToBase64())
        return {};
    return data.GetText();
}

bool CCaseQuerySet::DecodeStatusFlags(const std::string& text)
{
    m_nStatusFlags = 0;
    m_bStatusKnown = true;
    if (text.empty())
        return true;
    CBinData data(64);
    bool decoded = data.SetText(text.c_str()) && data.FromBase64();
    std::string plain;
    if (decoded) {
        plain.assign(reinterpret_cast<const char*>(data.GetData()), data.GetLength());
        InitStatusCipher();
        m_pStatusCipher->Decrypt(plain.data(), static_cast<unsigned>(plain.size()));
        plain = plain.c_str();
    }
    // A status is the number after the first "!"; anything else was not written with this key.
    const size_t bang = plain.find('!');
    size_t at = bang == std::string::npos ? bang : bang + 1;
    if (at != std::string::npos && at < plain.size() && plain[at] == '-')
        ++at;
    if (!decoded || at == std::string::npos || at >= plain.size() ||
        !std::isdigit(static_cast<unsigned char>(plain[at]))) {
        CXLOG_REPORT(CXLOG_ERROR, "The case status could not be read: the stored text does not decode.");
        m_bStatusKnown = false;
        return false;
    }
    m_nStatusFlags = static_cast<uint32_t>(std::strtol(plain.c_str() + bang + 1, nullptr, 10));
    return true;
}

bool CCaseQuerySet::TestStatusFlag(uint32_t bits) const
{
    return m_bStatusKnown && (m_nStatusFlags & bits) != 0;
}

void CCaseQuerySet::OpenFirstRow(const char* context)
{
    if (!Open(false) || !MoveFirst())
        ThrowCXExceptionFn(2, (std::string(context ? context : "") + " Unable to open destination database.").c_str(),
                           __FILE__, __LINE__, nullptr);
}

void CCaseQuerySet::Save(const char* context)
{
    if (!Update())
        ThrowCXExceptionFn(2, (std::string(context ? context : "") + " Unable to write to destination database.").c_str(),
                           __FILE__, __LINE__, nullptr);
}

void CCaseQuerySet::ChangeStatusFlags(uint32_t bits, const char* context, bool clear)
{
    OpenFirstRow(context);
    if (!m_bStatusKnown)
        ThrowCXExceptionFn(2, (std::string(context ? context : "") + " Unable to open destination database.").c_str(),
                           __FILE__, __LINE__, "The case status could not be read.");
    if (clear)
        ClearStatusFlags(bits);
    else
        SetStatusFlags(m_nStatusFlags | bits);
    Save(context);
}

void CCaseQuerySet::AddFlags(uint32_t bits, const char* context)
{
    OpenFirstRow(context);
    m_nFlags = static_cast<int32_t>(static_cast<uint32_t>(m_nFlags) | bits);
    Save(context);
}

void CCaseQuerySet::RemoveFlags(uint32_t bits, const char* context)
{
    OpenFirstRow(context);
    if ((static_cast<uint32_t>(m_nFlags) & bits) == 0)
        return;
    m_nFlags = static_cast<int32_t>(static_cast<uint32_t>(m_nFlags) & ~bits);
    Save(context);
}

bool CCaseQuerySet::HasFlag(uint32_t bits, const char* context)
{
    OpenFirstRow(context);
    return (static_cast<uint32_t>(m_nFlags) & bits) != 0;
}

// ---- CUpdateCaseGuidQuerySet ----

CUpdateCaseGuidQuerySet::CUpdateCaseGuidQuerySet(IKestrinDB* database, bool restrict) : CKestrinQuerySet(database)
{
    AddField(KS::CASEINFO, KS::CA_CASEID);
    AddField(KS::CASEINFO, KS::CA_GUID);
    if (restrict && database) {
        if (database->GetCaseId() != 0) {
            CDataRestriction byId(KS::CASEINFO, KS::CA_CASEID, database->GetCaseId());
            AddModifier(&byId);
        } else {
            CXLOG_REPORT(CXLOG_ERROR, "Unable to open by project id - it has not been read yet.");
        }
    }
}

bool CUpdateCaseGuidQuerySet::LoadCurrentRecord()
{
    m_nCaseId = static_cast<int32_t>(GetFieldLong(KS::CASEINFO, KS::CA_CASEID));
    m_nObjectId = static_cast<uint32_t>(m_nCaseId);
    m_strGuid = GetFieldString(KS::CASEINFO, KS::CA_GUID).str();
    return true;
}

bool CUpdateCaseGuidQuerySet::SetDataToRecordset()
{
    return SetFieldString(CString(m_strGuid), KS::CASEINFO, KS::CA_GUID);
}

bool CUpdateCaseGuidQuerySet::DoUpdateGuid()
{
    if (!Open(false) || !MoveFirst()) {
        CXLogPPError("CUpdateCaseGuidQuerySet::DoUpdateGuid failed to open query");
        return false;
    }
    m_strGuid = ::NewGuidString();
    if (m_strGuid.empty() || !Update()) {
        CXLogPPError("CUpdateCaseGuidQuerySet::DoUpdateGuid failed to write query");
        return false;
    }
    return Close();
}

// ---- status questions ----

int QueryCaseStatusFlag(IKestrinDB* database, uint32_t bits)
{
    if (!database)
        return 0;
    CCaseQuerySet set(database, true);
    if (!set.Open(false) || !set.MoveFirst() || !set.IsStatusKnown())
        return -1;
    return set.TestStatusFlag(bits) ? 1 : 0;
}

int IsOfflineCase(IKestrinDB* database)
{
    return QueryCaseStatusFlag(database, eOfflineCase);
}

int IsSecureCase(IKestrinDB* database)
{
    return QueryCaseStatusFlag(database, eSecureCase);
}

int IsUnsecuredCase(IKestrinDB* database)
{
    const int secure = IsSecureCase(database);
    return secure == -1 ? -1 : (secure == 1 ? 0 : 1);
}
