#pragma once
// Row maps: copies of a table's rows ordered by one key, with a read cursor of their own, so a
// caller asks for the first row of a key and then the next without an iterator. The multi map
// keeps every row of a key in the order added; the unique map keeps the first row of a key.
// A row answered stays valid until the map changes.
#include <map>

namespace KestrinConv {

template <typename Key, typename Row>
class CKestrinMultiRowMap {
public:
    CKestrinMultiRowMap() : m_cursor(m_rows.end()), m_end(m_rows.end()) {}
    CKestrinMultiRowMap(const CKestrinMultiRowMap&) = delete;
    CKestrinMultiRowMap& operator=(const CKestrinMultiRowMap&) = delete;

    void Add(const Key& key, const Row& row) { m_rows.emplace(key, row); }
    // The first row of the key (null when there is none); FindNext the following ones.
    const Row* FindFirst(const Key& key)
    {
        m_cursor = m_rows.lower_bound(key);
        m_end = m_rows.upper_bound(key);
        return m_cursor == m_end ? nullptr : &m_cursor->second;
    }
    const Row* FindNext()
    {
        if (m_cursor == m_end || ++m_cursor == m_end)
            return nullptr;
        return &m_cursor->second;
    }
    // The row of the smallest key, then each following one.
    const Row* First()
    {
        m_cursor = m_rows.begin();
        m_end = m_rows.end();
        return m_cursor == m_end ? nullptr : &m_cursor->second;
    }
    const Row* Next() { return FindNext(); }
    const Row* Find(const Key& key) const
    {
        const auto it = m_rows.find(key);
        return it == m_rows.end() ? nullptr : &it->second;
    }
    size_t GetCount() const { return m_rows.size(); }

private:
    std::multimap<Key, Row> m_rows;
    typename std::multimap<Key, Row>::iterator m_cursor;
    typename std::multimap<Key, Row>::iterator m_end;
};

template <typename Key, typename Row>
class CKestrinUniqueRowMap {
public:
    CKestrinUniqueRowMap() : m_cursor(m_rows.end()) {}
    CKestrinUniqueRowMap(const CKestrinUniqueRowMap&) = delete;
    CKestrinUniqueRowMap& operator=(const CKestrinUniqueRowMap&) = delete;

    // A later row of a key already there is not stored.
    void Add(const Key& key, const Row& row) { m_rows.emplace(key, row); }
    const Row* Find(const Key& key) const
    {
        const auto it = m_rows.find(key);
        return it == m_rows.end() ? nullptr : &it->second;
    }
    const Row* First()
    {
        m_cursor = m_rows.begin();
        return m_cursor == m_rows.end() ? nullptr : &m_cursor->second;
    }
    const Row* Next()
    {
        if (m_cursor == m_rows.end() || ++m_cursor == m_rows.end())
            return nullptr;
        return &m_cursor->second;
    }
    size_t GetCount() const { return m_rows.size(); }

private:
    std::map<Key, Row> m_rows;
    typename std::map<Key, Row>::iterator m_cursor;
};

} // namespace KestrinConv
