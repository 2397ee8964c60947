#pragma once
// Which text positions belong to which page of a document: read from its PageML or from a page
// list, it answers the page of a position, whether a position lies in the text (not in a gap
// between page bodies), the number of pages and a page's first and last position.
#include "viewertechctrl/info/IVTPositionMap.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CViewerTechPageList;

class IViewerTechPageInfo {
public:
    virtual ~IViewerTechPageInfo() = default;
    virtual uint16_t GetPage(uint32_t position) const = 0;
    virtual bool IsPositionInText(uint32_t position, bool inclusiveEnd) const = 0;
    virtual int32_t GetNumPages() const = 0;
};

struct SPageRecord {
    uint16_t pageNumber = 0;
    uint16_t pageLabel = 0;
    uint32_t start = 0;
    uint32_t end = 0;
};

struct STextRange {
    uint32_t start = 0;
    uint32_t end = 0;

    bool Equals(const STextRange* other) const { return other && other->start == start && other->end == end; }
    bool Overlaps(const STextRange* other) const { return other && start < other->end && other->start < end; }
    void Merge(const STextRange* other);
    bool Contains(uint32_t position, bool inclusiveEnd = false) const
    {
        return start <= position && IsBeforeEnd(position, inclusiveEnd);
    }
    bool IsAfterStart(uint32_t position) const { return position >= start; }
    bool IsBeforeEnd(uint32_t position, bool inclusiveEnd) const
    {
        return inclusiveEnd ? position <= end : position < end;
    }
};

class CViewerTechPageInfo : public IViewerTechPageInfo {
public:
    CViewerTechPageInfo() = default;
    ~CViewerTechPageInfo() override;
    CViewerTechPageInfo(const CViewerTechPageInfo&) = delete;
    CViewerTechPageInfo& operator=(const CViewerTechPageInfo&) = delete;

    // Reads the PageML file, appending to what is held (callers Close first). False when the file
    // does not load or is not page information as the filter writes it (a text or comment node
    // between a body's blocks, a range beyond the bound of the file's size); the object then
    // stays closed. The file is deleted afterwards when deleteAfterLoad is set.
    bool Open(std::string path, bool deleteAfterLoad);
    // One record per page of the list, from its body ranges; always true.
    bool OpenFromPageList(const CViewerTechPageList& pageList);
    void SetPositionMap(std::shared_ptr<IVTPositionMap> map) { m_pPositionMap = std::move(map); }
    const std::shared_ptr<IVTPositionMap>& GetPositionMap() const { return m_pPositionMap; }

    bool operator==(const CViewerTechPageInfo& other) const;
    void Close();
    bool IsOpen() const { return m_bOpen; }
    uint32_t GetFirstTextPosition() const { return m_dwFirstTextPosition; }
    uint32_t GetLastTextPosition() const { return m_dwLastTextPosition; }
    const std::string& GetPath() const { return m_strPath; }
    const std::vector<SPageRecord>& GetPageRecords() const { return m_records; }

    // The page whose body holds the position; for a position in no body, the page of the last
    // record that starts before it (the first record's before all of them, 0xFFFF with none).
    uint16_t GetPage(uint32_t position) const override;
    bool IsPositionInText(uint32_t position, bool inclusiveEnd) const override;
    int32_t GetNumPages() const override { return static_cast<int32_t>(m_records.size()); }
    virtual uint16_t GetMaxPage() const { return m_records.empty() ? 0 : m_records.back().pageNumber; }
    // Throws CCXException "Unable to locate page number %d in %s." when no record has it.
    SPageRecord GetPageRecord(uint32_t pageNumber) const;

private:
    bool Read();
    void AddRecord(const SPageRecord& record);
    void MergeRange(uint32_t start, uint32_t end);
    uint32_t Translate(uint32_t position) const;

    bool m_bOpen = false;
    bool m_bDeleteAfterLoad = true;
    std::string m_strPath;
    std::vector<SPageRecord> m_records;
    std::vector<std::unique_ptr<STextRange>> m_ranges;
    uint32_t m_dwFirstTextPosition = 0xFFFFFFFFu;
    uint32_t m_dwLastTextPosition = 0;
    uint16_t m_wSmallestLabel = 0xFFFF;
    uint16_t m_wLargestLabel = 0;
    std::shared_ptr<IVTPositionMap> m_pPositionMap;
    // Whether records and ranges lie in ascending order without overlap: lookups then search.
    bool m_bRecordsAscending = true;
    bool m_bRangesAscending = true;
};
