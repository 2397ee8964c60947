#pragma once
// The place of an annotation or highlight inside a content item: five raw values and a display
// location, read as a transcript range, a page-image rectangle or a native document range, with
// the highlighted stretches that belong to it. Its text form is the raw values and the display
// location as hexadecimal groups joined by "-"; its XML form is that text in a Location element
// followed by one Hilite element per stretch.
#include "platform/msxml/XmlDom.h"
#include "platform/mfc/CString.h"
#include "platform/win/WinPlacement.h"
#include "transcripts/file/CTranscriptPoint.h"

#include <cstdint>
#include <memory>
#include <vector>

class CContentLocation;
using CContentLocationList = std::vector<std::shared_ptr<CContentLocation>>;

class IContentLocation {
public:
    virtual ~IContentLocation() = default;
    virtual std::shared_ptr<CContentLocation> Clone() const = 0;
    virtual void GetHilites(CContentLocationList& out) const = 0;
    virtual void AddHilite(std::shared_ptr<CContentLocation> hilite) = 0;
    // Appends the XML form.
    virtual void ToXml(CString& out) const = 0;
    // Reads the XML form from the Location child of the parent; raises CCXException kind 1 for
    // a Hilite child whose text is no location.
    virtual void Load(const IXMLDOMNodePtr& parent) = 0;
    virtual int GetPage() const = 0;
};

class IImageLocation {
public:
    virtual ~IImageLocation() = default;
    virtual RECT GetImageRect() const = 0;
    virtual int GetImagePageIndex() const = 0;
};

class INativeLocation {
public:
    virtual ~INativeLocation() = default;
    virtual uint32_t GetNativeStart() const = 0;
    virtual uint32_t GetNativeEnd() const = 0;
};

class ITranscriptLocation {
public:
    virtual ~ITranscriptLocation() = default;
    virtual std::shared_ptr<CTranscriptRange> GetTranscriptRange() const = 0;
};

class CContentLocation : public IContentLocation, public IImageLocation, public INativeLocation, public ITranscriptLocation {
public:
    CContentLocation() = default;
    CContentLocation(uint32_t raw1, uint32_t raw2, uint32_t raw3, uint32_t raw4, uint32_t raw5, uint32_t display)
        : m_nRawLocation1(raw1), m_nRawLocation2(raw2), m_nRawLocation3(raw3), m_nRawLocation4(raw4),
          m_nRawLocation5(raw5), m_nDisplayLocation(display)
    {
    }

    std::shared_ptr<CContentLocation> Clone() const override { return std::make_shared<CContentLocation>(*this); }
    void GetHilites(CContentLocationList& out) const override { out = m_hilites; }
    void AddHilite(std::shared_ptr<CContentLocation> hilite) override { m_hilites.push_back(std::move(hilite)); }
    void ToXml(CString& out) const override;
    void Load(const IXMLDOMNodePtr& parent) override;
    int GetPage() const override { return static_cast<int>(m_nDisplayLocation >> 16); }

    // Transcript: raw 1 and 2 are the start and end points.
    std::shared_ptr<CTranscriptRange> GetTranscriptRange() const override;
    // Page image: raw 1 top, 2 bottom, 3 right, 4 left; the display location's page counts from 1.
    RECT GetImageRect() const override;
    int GetImagePageIndex() const override { return GetPage() - 1; }
    // An image page n is stored as page n + 1, line 255, column 255 (page 0 for no page).
    void SetImagePageIndex(int page)
    {
        m_nDisplayLocation = (static_cast<uint32_t>(page + 1) << 16) | 0xFFFFu;
    }
    uint32_t GetNativeStart() const override { return m_nRawLocation1; }
    uint32_t GetNativeEnd() const override { return m_nRawLocation2; }

    // "%08x-%08x-%08x-%08x-%08x", then "-%08x" with a display location that is not 0.
    CString ToText() const;
    // Sets all six values to 0, then reads up to six hexadecimal groups separated by "-"; true
    // when at least five were read. A group beyond 32 bits ends the reading.
    bool FromText(const CString& text);

    bool operator==(const CContentLocation& other) const;
    // Bits 8 to 15 of the display location.
    int GetDisplayLine() const { return static_cast<int>((m_nDisplayLocation >> 8) & 0xFFu); }
    // Three-way order of two places in items of the content type: transcripts by the start
    // point, documents and pleadings by page, raw 1 and raw 4, research by page and raw 1;
    // other types are all equal.
    int CompareByContentType(const CContentLocation& other, int32_t contentType) const;

    uint32_t m_nRawLocation1 = 0;
    uint32_t m_nRawLocation2 = 0;
    uint32_t m_nRawLocation3 = 0;
    uint32_t m_nRawLocation4 = 0;
    uint32_t m_nRawLocation5 = 0;
    uint32_t m_nDisplayLocation = 0;

private:
    CContentLocationList m_hilites;
};

// The numbers of a list text split at the separator (a text of any length): an empty piece is
// skipped unless keepEmpty (then it counts as 0), a piece that is no number gives 0. Answers
// the number of values appended to out.
int SplitIdList(const CString& text, const char* separator, std::vector<unsigned long>& out, bool keepEmpty);
