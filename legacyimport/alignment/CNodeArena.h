#pragma once
// The nodes of one list or tree, made in blocks of their owner's so that a walk over them reads
// memory in about the order they were made, rather than one allocation among the items' own.
// Nodes are only ever freed all together, with their owner.
#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>

template <class Node>
class CNodeArena {
public:
    CNodeArena() = default;
    CNodeArena(const CNodeArena&) = delete;
    CNodeArena& operator=(const CNodeArena&) = delete;
    ~CNodeArena()
    {
        while (m_pLast) {
            SBlock* block = m_pLast;
            m_pLast = block->previous;
            for (size_t i = 0; i < block->used; ++i)
                block->Nodes()[i].~Node();
            Free(block);
        }
    }

    template <class... Args>
    Node* Make(Args&&... args)
    {
        if (!m_pLast || m_pLast->used == m_pLast->capacity) {
            // Small at first, as most owners (a line's words) hold a few nodes; doubling up to a
            // page-sized block for the long ones.
            const size_t capacity = m_pLast ? std::min(m_pLast->capacity * 2, kLastBlock) : kFirstBlock;
            void* memory = Allocate(kHeader + capacity * sizeof(Node));
            m_pLast = new (memory) SBlock{m_pLast, capacity, 0};
        }
        Node* node = new (m_pLast->Nodes() + m_pLast->used) Node(std::forward<Args>(args)...);
        ++m_pLast->used;
        return node;
    }

    // Every node, block after block.
    template <class Visit>
    void ForEach(Visit visit) const
    {
        for (const SBlock* block = m_pLast; block; block = block->previous)
            for (size_t i = 0; i < block->used; ++i)
                visit(block->Nodes()[i]);
    }

private:
    static constexpr size_t kFirstBlock = 8;
    static constexpr size_t kLastBlock = 1024;
    // The block's header, its nodes after it.
    struct SBlock {
        SBlock* previous;
        size_t capacity;
        size_t used;
        Node* Nodes() const
        {
            return reinterpret_cast<Node*>(reinterpret_cast<char*>(const_cast<SBlock*>(this)) + kHeader);
        }
    };
    static constexpr size_t kAlign = std::max(alignof(SBlock), alignof(Node));
    static constexpr size_t kHeader = (sizeof(SBlock) + alignof(Node) - 1) / alignof(Node) * alignof(Node);
    // The aligned form only where the plain one falls short: it takes the allocator's slow road,
    // a few times per line of a text.
    static constexpr bool kOverAligned = kAlign > __STDCPP_DEFAULT_NEW_ALIGNMENT__;
    static void* Allocate(size_t size)
    {
        if constexpr (kOverAligned)
            return ::operator new(size, std::align_val_t(kAlign));
        else
            return ::operator new(size);
    }
    static void Free(void* memory)
    {
        if constexpr (kOverAligned)
            ::operator delete(memory, std::align_val_t(kAlign));
        else
            ::operator delete(memory);
    }
    SBlock* m_pLast = nullptr;
};
