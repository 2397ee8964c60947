#pragma once
// The entry being read from an archive as a read-only stream. One thread; counted by hand.
#include "platform/msxml/Stream.h"
#include "platform/win/WinCom.h"

namespace QVFC {

class ZlibEngineEx;
struct ZipHandle;

// Answers the identifiers of IUnknown, ISequentialStream and IStream with itself.
class CZipStream : public IStream, public IUnknown {
public:
    // Made with one reference; Release deletes it at zero.
    CZipStream() = default;
    CZipStream(const CZipStream&) = delete;
    CZipStream& operator=(const CZipStream&) = delete;

    // Binds the stream to the engine and the handle of an open entry (neither owned).
    void Attach(ZlibEngineEx* engine, ZipHandle* zip);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // One read of the entry; S_OK with 0 bytes at its end, S_FALSE while not attached.
    HRESULT Read(void* buffer, ULONG size, ULONG* read) override;
    HRESULT Write(const void* data, ULONG size, ULONG* written) override;
    HRESULT Seek(LONGLONG move, int origin, ULONGLONG* newPosition) override;
    HRESULT SetSize(ULONGLONG size) override;
    HRESULT CopyTo(IStream* target, ULONGLONG size, ULONGLONG* read, ULONGLONG* written) override;
    HRESULT Commit(DWORD flags) override;
    HRESULT Revert() override;
    HRESULT LockRegion(ULONGLONG offset, ULONGLONG size, DWORD type) override;
    HRESULT UnlockRegion(ULONGLONG offset, ULONGLONG size, DWORD type) override;
    HRESULT Stat(STATSTG* stat, DWORD flags) override;
    HRESULT Clone(std::shared_ptr<IStream>* copy) override;

    ~CZipStream() override = default;

private:
    ULONG m_refs = 1;
    ZlibEngineEx* m_engine = nullptr;
    ZipHandle* m_zip = nullptr;
};

} // namespace QVFC
