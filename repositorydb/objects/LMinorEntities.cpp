#include "repositorydb/objects/LMinorEntities.h"

#include "foundation/files/LRawFile.h"
#include "foundation/threads/LScopedLock.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/objects/LCaseImpl.h"

namespace NGDB {

namespace {
constexpr long kCaseOffline = 4;
} // namespace

QVFC::TPtr<QVDB::IDocument> LTranscriptImpl::GetDocument()
{
    QVFC::LScopedLock lock(&m_mutex);
    return {};
}

void LDocumentImpl::GetContents(QVDB::SDocBuffer& buffer)
{
    CXLogPPDebug("void __thiscall NGDB::LDocumentImpl::GetContents(struct QVDB::SDocBuffer &)");
    QVFC::LRawFile file(m_strPath.c_str(), QVFC::LRawFile::modeRead);
    if (!file.IsOpen()) {
        CXLogPPErrorF("%s: Unable to open file!", m_strPath.c_str());
        buffer.m_nLength = 0;
        return;
    }
    if (file.Seek(static_cast<int32_t>(buffer.m_nOffset), QVFC::LRawFile::seekBegin) < 0) {
        buffer.m_nLength = -1;
    } else {
        buffer.m_nLength = buffer.m_nLength > 0 && buffer.m_pData ? file.Read(buffer.m_pData, buffer.m_nLength) : 0;
    }
    file.Close();
}

int OwnerHasCaseOffline(CRepDBSimpleQuerySet& set, const QVFC::LIdent& caseIdent, const QVFC::LIdent& owner,
                        const char* origin)
{
    try {
        long state = 0;
        {
            QVFC::LScopedLock lock(set.GetDatabaseLock());
            if (set.DoOpen("SELECT cu_state FROM QVCaseUser  WHERE cu_cuid = ?   AND cu_uuid = ?;",
                           {_variant_t(RowNumber(caseIdent)), _variant_t(RowNumber(owner))}) &&
                set.MoveFirst() && !set.IsEOF())
                state = set.GetFieldLong("CU_STATE");
        }
        set.Close();
        return (state & kCaseOffline) ? 1 : 0;
    } catch (...) {
        ConvertCurrentException(origin);
    }
}

LAnnotationImpl::LAnnotationImpl(const QVFC::TPtr<IDatabase>& database) : CRepDBSimpleQuerySet(database)
{
    for (int32_t& number : m_nNumbers)
        number = -1;
}

LAnnotationImpl::LAnnotationImpl(const QVFC::TPtr<IDatabase>& database, const QVFC::LIdent& ident)
    : QVDB::IAnnotation(ident), CRepDBSimpleQuerySet(database)
{
    for (int32_t& number : m_nNumbers)
        number = -1;
}

int LAnnotationImpl::Lock(QVFC::LIdent&)
{
    CXLogPPDebug("int __thiscall NGDB::LAnnotationImpl::Lock(class QVFC::LIdent &)");
    const int locked = OwnerHasCaseOffline(*this, m_caseIdent, m_ownerIdent, "LAnnotationImpl::Lock");
    if (locked)
        CXLogPPInfoF("The owner %s of annotation %s is marked as offline", m_ownerIdent.ToBase32String().c_str(),
                     m_ident.ToHexString().c_str());
    return locked;
}

int LIssueMarkImpl::Lock(QVFC::LIdent&)
{
    return OwnerHasCaseOffline(*this, m_caseIdent, m_ownerIdent, "LIssueMarkImpl::Lock");
}

LSessionImpl::~LSessionImpl()
{
    CXLogPPDebug("__thiscall NGDB::LSessionImpl::~LSessionImpl(void)");
    CXLogPPDebugF("Destroying QVDB::Session object %s", m_ident.ToBase32String().c_str());
}

} // namespace NGDB
