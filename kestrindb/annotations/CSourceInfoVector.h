#pragma once
// The sources of a key fact's annotations as one ordered list. CSourceInfoVector owns its
// records: it stores a copy of each record it is given and deletes them when they leave it.
// CSourceInfoVector_Unamanaged lists the caller's own records and never copies or deletes.
#include "kestrindb/annotations/CSourceInfo.h"

#include <cstdint>
#include <vector>

class CSourceInfoVector {
public:
    using Records = std::vector<CSourceInfo*>;

    CSourceInfoVector() = default;
    CSourceInfoVector(const CSourceInfoVector&) = delete;
    CSourceInfoVector& operator=(const CSourceInfoVector&) = delete;
    virtual ~CSourceInfoVector();

    virtual void Clear();
    // A null record is ignored.
    virtual void PushBack(const CSourceInfo* record);
    virtual void InsertAt(size_t position, const CSourceInfo* record);
    virtual void DeleteSource(CSourceInfo* record);

    // Appends; with the flag sorts; with an index pointer stores the index of the first record
    // of the annotation. A null record logs and answers false.
    bool AddSource(const CSourceInfo* record, bool sort, int* index = nullptr);
    // Overwrites the first record of the same annotation; false when there is none.
    bool UpdateSource(const CSourceInfo* record, bool sort, int* index = nullptr);
    bool FindAndCopy(uint32_t annotationId, CSourceInfo& out) const;
    int IndexOfAnnotation(uint32_t annotationId) const;
    Records::const_iterator FindAnnotation(uint32_t annotationId) const;
    // Before the first record that sorts after it, or at the end; the index, -1 for null.
    int InsertSorted(const CSourceInfo* record);
    // Stable: records in equal order keep theirs.
    void Sort();
    bool RemoveAnnotation(uint32_t annotationId);
    // By content type and source id; the GUID is not looked at.
    bool RemoveSource(int32_t contentType, int32_t sourceId);
    bool ContainsSource(int32_t contentType, int32_t sourceId) const;
    // Gives every matching record the title; nothing and false when the first match has it.
    bool UpdateSourceTitle(int32_t contentType, int32_t sourceId, const CString& title, bool sort);
    int Compare(const CSourceInfoVector& other) const;

    // Takes over a record made with new, without copying it; the readers of the annotation
    // views hand their rows over this way.
    void Adopt(CSourceInfo* record) { if (record) m_records.push_back(record); }

    size_t size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }
    CSourceInfo* operator[](size_t i) const { return m_records[i]; }
    Records::const_iterator begin() const { return m_records.begin(); }
    Records::const_iterator end() const { return m_records.end(); }

protected:
    Records m_records;
};

class CSourceInfoVector_Unamanaged : public CSourceInfoVector {
public:
    ~CSourceInfoVector_Unamanaged() override { m_records.clear(); }
    void Clear() override { m_records.clear(); }
    void PushBack(const CSourceInfo* record) override;
    void InsertAt(size_t position, const CSourceInfo* record) override;
    void DeleteSource(CSourceInfo*) override {}
};
