#pragma once
// The fixed ring of 255 line records of the transcript pre-parsers. Element i of the ring is
// array element (start + i) mod 255; Advance(n) resets the n elements at the start and moves
// the start past them.
#include <memory>

template <typename T>
struct SLineRing {
    static constexpr int kSize = 255;

    void Create()
    {
        m_items = std::make_unique<T[]>(kSize);
        m_start = 0;
    }
    void Destroy()
    {
        m_items.reset();
        m_start = 0;
    }
    bool IsCreated() const { return m_items != nullptr; }

    void Advance(int n)
    {
        if (n <= 0)
            return;
        if (n > kSize)
            n = kSize;
        for (int i = 0; i < n; ++i)
            m_items[(m_start + i) % kSize].Reset();
        m_start = (m_start + n) % kSize;
    }

    T& operator[](int i) { return m_items[(m_start + i) % kSize]; }
    const T& operator[](int i) const { return m_items[(m_start + i) % kSize]; }
    int Start() const { return m_start; }
    // Array element index, for tests and logging.
    T& Slot(int index) { return m_items[index]; }

private:
    std::unique_ptr<T[]> m_items;
    int m_start = 0;
};
