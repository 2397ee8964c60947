/*
 * Declares a COM-like stream interface and its one implementation here, which keeps the bytes in
 * memory. A producer writes through IStream without knowing the target, and the owner of the
 * CMemoryStream then takes the result from Data. Streams are shared through shared_ptr instead of
 * reference-counting methods.
 */
#pragma once
// The byte stream a transform writes its output into.
#include "platform/win/WinTypes.h"

#include <memory>
#include <string>

// The cast keeps the bit pattern, whose top bit marks a failure.
constexpr HRESULT STG_E_INVALIDFUNCTION = static_cast<HRESULT>(0x80030001u);
constexpr HRESULT STG_E_WRITEFAULT = static_cast<HRESULT>(0x8003001Du);
constexpr HRESULT STG_E_MEDIUMFULL = static_cast<HRESULT>(0x80030070u);

enum STREAM_SEEK { STREAM_SEEK_SET = 0, STREAM_SEEK_CUR = 1, STREAM_SEEK_END = 2 };

struct STATSTG {
    ULONGLONG cbSize = 0;
};

class IStream {
public:
    virtual ~IStream() = default;
    virtual HRESULT Read(void* data, ULONG count, ULONG* read) = 0;
    virtual HRESULT Write(const void* data, ULONG count, ULONG* written) = 0;
    virtual HRESULT Seek(LONGLONG move, int origin, ULONGLONG* newPosition) = 0;
    virtual HRESULT SetSize(ULONGLONG size) = 0;
    // Copies from the current position; read and written are separate because the target may take
    // less than was read here.
    virtual HRESULT CopyTo(IStream* target, ULONGLONG count, ULONGLONG* read, ULONGLONG* written) = 0;
    virtual HRESULT Commit(DWORD flags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT LockRegion(ULONGLONG offset, ULONGLONG count, DWORD type) = 0;
    virtual HRESULT UnlockRegion(ULONGLONG offset, ULONGLONG count, DWORD type) = 0;
    virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;
    virtual HRESULT Clone(std::shared_ptr<IStream>* clone) = 0;
};
using IStreamPtr = std::shared_ptr<IStream>;

// A stream over a growing block of memory; what it holds is read back with Data.
class CMemoryStream : public IStream {
public:
    HRESULT Read(void* data, ULONG count, ULONG* read) override;
    HRESULT Write(const void* data, ULONG count, ULONG* written) override;
    HRESULT Seek(LONGLONG move, int origin, ULONGLONG* newPosition) override;
    HRESULT SetSize(ULONGLONG size) override;
    HRESULT CopyTo(IStream* target, ULONGLONG count, ULONGLONG* read, ULONGLONG* written) override;
    // Writes take effect at once, so there is nothing left to commit, and Revert undoes nothing
    // although it also answers S_OK.
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULONGLONG, ULONGLONG, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULONGLONG, ULONGLONG, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT Stat(STATSTG* stat, DWORD flags) override;
    HRESULT Clone(std::shared_ptr<IStream>* clone) override;

    // A reference to the live buffer, not a snapshot: it changes with later writes and must not
    // outlive the stream. It holds all the bytes, wherever the position is.
    const std::string& Data() const { return m_data; }

private:
    std::string m_data;
    // Not bounded by the size: Seek can set it past the end and SetSize can shrink the data below
    // it.
    size_t m_position = 0;
};
