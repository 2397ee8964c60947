#pragma once
// The citation that goes with a passage copied from a document with star pagination: the title,
// the star pages the passage spans for up to three parallel reporters, and the suffix. The marks
// come from the documents themselves ("copywithreference:" links), so the parser takes any text.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "viewertechctrl/info/CStarAnnotation.h"

// One parallel citation of a mark: its cite, its page (0 for none), its place in the mark (1 to 3)
// and what follows the page number.
struct SCitationPart {
    std::string cite;
    int32_t page = 0;
    int index = 0;
    std::string rest;
};
using CitationParts = std::vector<SCitationPart>;

class CVXCopyWithReference {
public:
    virtual ~CVXCopyWithReference() = default;
    virtual uint8_t GetKind() const { return m_kind; }
    virtual bool IsValid();
    // The mark texts the passage from start up to end spans.
    virtual bool GetCitations(uint32_t start, uint32_t end, std::vector<std::string>& marks) = 0;

    void Initialize(uint8_t kind, const std::string& title, const std::string& suffix);
    std::string GetTitle() const { return m_title; }
    std::string GetSuffix() const { return m_suffix; }
    // Title, star pages and suffix joined by blanks; false for kind 0 or when composing fails.
    bool GetCitationText(std::string& out, uint32_t start, uint32_t end);
    bool ComposeCitation(uint32_t start, uint32_t end, std::string& title, std::string& pages, std::string& suffix);
    bool CollectCitationMarks(uint32_t start, uint32_t end, std::vector<CitationParts>& marks);

    static bool ParseCitationMark(const std::string& text, CitationParts& parts);
    static bool FormatParallelCitations(std::string& out, const std::vector<CitationParts>& marks,
                                        const std::string& title);

protected:
    bool m_initialised = false;
    std::string m_title;
    std::string m_suffix;
    uint8_t m_kind = 0;
    bool m_validCached = false;
    bool m_valid = false;
};

// Over the viewer window's star annotations (not owned).
class CVtCopyWithReferenceImpl : public CVXCopyWithReference {
public:
    using StarList = std::list<std::unique_ptr<CStarAnnotation>>;
    explicit CVtCopyWithReferenceImpl(const StarList* stars) : m_stars(stars) {}
    CVtCopyWithReferenceImpl(const StarList* stars, uint8_t kind, const std::string& title, const std::string& suffix)
        : m_stars(stars)
    {
        Initialize(kind, title, suffix);
    }
    bool IsValid() override { return m_stars && !m_stars->empty(); }
    bool GetCitations(uint32_t start, uint32_t end, std::vector<std::string>& marks) override;

private:
    const StarList* m_stars;
};
