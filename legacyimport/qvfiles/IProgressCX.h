#pragma once
// The imports' reference-counted progress sink: the operations of IProgressCXMimic with texts
// as UTF-16 strings and numbers as 32-bit integers. On Windows this was a dual COM interface;
// here nothing dispatches it, so only the reference counting stays in front of its operations.
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <string>

class IProgressCX {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    virtual HRESULT Begin(const std::u16string& title, int32_t low, int32_t high) = 0;
    virtual HRESULT SetNames(const std::u16string& first, const std::u16string& second) = 0;
    virtual HRESULT Step(int32_t amount, const std::u16string& status) = 0;
    virtual HRESULT Finish(const std::u16string& text) = 0;
    virtual HRESULT Message(int32_t kind, const std::u16string& text) = 0;
    virtual HRESULT Pump() = 0;

protected:
    // Released through Release only.
    ~IProgressCX() = default;
};
