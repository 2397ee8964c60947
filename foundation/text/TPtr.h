#pragma once
// A counted reference to an LRefCount object (or anything with AddRef and Release): taking an
// object adds a reference, letting go releases it, and the last release deletes the object.
#include <cstddef>
#include <utility>

namespace QVFC {

template <class T>
class TPtr {
public:
    TPtr() = default;
    TPtr(std::nullptr_t) {}
    TPtr(T* object) : m_p(object)
    {
        if (m_p)
            m_p->AddRef();
    }
    TPtr(const TPtr& other) : TPtr(other.m_p) {}
    TPtr(TPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    template <class U>
    TPtr(const TPtr<U>& other) : TPtr(other.Get())
    {
    }
    ~TPtr() { Reset(); }

    TPtr& operator=(const TPtr& other)
    {
        TPtr(other).Swap(*this);
        return *this;
    }
    TPtr& operator=(TPtr&& other) noexcept
    {
        TPtr(std::move(other)).Swap(*this);
        return *this;
    }
    TPtr& operator=(T* object)
    {
        TPtr(object).Swap(*this);
        return *this;
    }

    void Reset()
    {
        if (T* p = std::exchange(m_p, nullptr))
            p->Release();
    }
    void Swap(TPtr& other) noexcept { std::swap(m_p, other.m_p); }

    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    bool operator==(const TPtr& other) const { return m_p == other.m_p; }
    bool operator==(std::nullptr_t) const { return m_p == nullptr; }

private:
    T* m_p = nullptr;
};

} // namespace QVFC
