#pragma once
// The plain owning lists of the object model: published exhibit files, cases and exhibits.
// Each destroys its elements with itself.
#include "kestrinconverter/model/CKestrinCase.h"
#include "kestrinconverter/model/CKestrinIssue.h"
#include "kestrinconverter/model/CKestrinPubExhibitFile.h"

#include <memory>
#include <vector>

namespace KestrinConv {

template <class T>
class COwningList {
public:
    void Append(std::unique_ptr<T> item) { m_items.push_back(std::move(item)); }
    // Destroys every element; the list is empty.
    void RemoveAll() { m_items.clear(); }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    T* GetAt(int index) const { return m_items[static_cast<size_t>(index)].get(); }
    T* Find(uint32_t id) const
    {
        for (const auto& item : m_items) {
            if (item->ID == id)
                return item.get();
        }
        return nullptr;
    }

protected:
    std::vector<std::unique_ptr<T>> m_items;
};

class CPubExhibitFileList : public COwningList<CKestrinPubExhibitFile> {
public:
    // Copies of the files alone, without their links.
    std::unique_ptr<CPubExhibitFileList> Clone() const;
    // Every file's OrderNum becomes its position + 1.
    void Renumber();
};

class CKestrinCaseList : public COwningList<CKestrinCase> {
public:
    std::unique_ptr<CKestrinCaseList> Clone() const;
    // A case from its packed form; the new count, or the old one when the bytes are no case.
    int AddPacked(size_t length, const uint8_t* bytes);
};

class CExhibitItemList : public COwningList<CKestrinExhibit> {
public:
    std::unique_ptr<CExhibitItemList> Clone() const;
};

} // namespace KestrinConv
