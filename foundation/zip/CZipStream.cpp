/*
 * Passes reads on to the engine for the entry it was attached to, and answers the other stream
 * calls with E_UNEXPECTED, leaving their output arguments untouched. Attach must come before the
 * first useful Read. The object's life hangs on its reference count, which QueryInterface raises
 * for each pointer it hands out.
 */
#include "foundation/zip/CZipStream.h"

#include "foundation/zip/ZlibEngineEx.h"

namespace QVFC {

void CZipStream::Attach(ZlibEngineEx* engine, ZipHandle* zip)
{
    m_engine = engine;
    m_zip = zip;
}

HRESULT CZipStream::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    // The caller gets a bare void pointer, and the two bases can lie at different addresses, so
    // each identifier needs the cast to its own base.
    if (IsEqualIID(iid, IID_IUnknown)) {
        *object = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    if (IsEqualIID(iid, IID_ISequentialStream) || IsEqualIID(iid, IID_IStream)) {
        *object = static_cast<IStream*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CZipStream::AddRef() { return ++m_refs; }

ULONG CZipStream::Release()
{
    // The count is copied first because m_refs is gone after the delete, which also requires an
    // object made with new.
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT CZipStream::Read(void* buffer, ULONG size, ULONG* read)
{
    if (read)
        *read = 0;
    if (!m_engine || !m_zip)
        return S_FALSE;
    const int got = m_engine->ReadEntry(buffer, static_cast<int>(size), m_zip);
    if (read)
        *read = got > 0 ? static_cast<ULONG>(got) : 0;
    return S_OK;
}

HRESULT CZipStream::Write(const void*, ULONG, ULONG*) { return E_UNEXPECTED; }
HRESULT CZipStream::Seek(LONGLONG, int, ULONGLONG*) { return E_UNEXPECTED; }
HRESULT CZipStream::SetSize(ULONGLONG) { return E_UNEXPECTED; }
HRESULT CZipStream::CopyTo(IStream*, ULONGLONG, ULONGLONG*, ULONGLONG*) { return E_UNEXPECTED; }
HRESULT CZipStream::Commit(DWORD) { return E_UNEXPECTED; }
HRESULT CZipStream::Revert() { return E_UNEXPECTED; }
HRESULT CZipStream::LockRegion(ULONGLONG, ULONGLONG, DWORD) { return E_UNEXPECTED; }
HRESULT CZipStream::UnlockRegion(ULONGLONG, ULONGLONG, DWORD) { return E_UNEXPECTED; }
HRESULT CZipStream::Stat(STATSTG*, DWORD) { return E_UNEXPECTED; }
HRESULT CZipStream::Clone(std::shared_ptr<IStream>*) { return E_UNEXPECTED; }

} // namespace QVFC
