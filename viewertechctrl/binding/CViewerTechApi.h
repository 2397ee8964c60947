#pragma once
// The position, selection and annotation queries of the display engine over one engine. It owns
// nothing and reports no errors of its own: a failed request leaves its output as the engine left
// it, and the annotation walks end at the first refusal, finding nothing. Offsets stored
// elsewhere match the engine's annotations within 1.
#include <cstdint>
#include <vector>

#include "platform/docfilter/DisplayEngineTypes.h"
#include "viewertechctrl/binding/CViewerTechEngine.h"

// A walk over the engine's annotations in document order, passing those with a negative data
// value (the document's own items).
struct SAnnotationWalk {
    IViewerTechEngine* engine;
    VWANNOTATIONQUERY query{};
    bool atEnd = false;
    void Start();
    void Step();
};

class CViewerTechApi {
public:
    explicit CViewerTechApi(IViewerTechEngine* engine) : m_engine(engine) {}
    virtual ~CViewerTechApi() = default;

    IViewerTechEngine* GetEngine() const { return m_engine; }
    int ComparePositions(const VTPOS& a, const VTPOS& b) const;
    bool IsPositionInRange(const VTPOS& p, const VTPOS& a, const VTPOS& b) const;
    int SelectRange(const VTPOS& start, const VTPOS& end) const;
    bool GetCaret(VTPOS& caret) const;
    VTPOS GetPositionOfKind(uint32_t kind) const;
    void GetSelection(VTPOS& anchor, VTPOS& end) const;
    void GetSelectionOffsets(uint32_t& start, uint32_t& end) const;
    bool FindAnnotationAt(const VTPOS& position, int32_t& data, VTPOS& start, VTPOS& end) const;
    bool GetAnnotationOffsets(int32_t data, uint32_t& start, uint32_t& end) const;
    bool FindAnnotationByOffsets(uint32_t start, uint32_t end, int32_t& data, int32_t& user) const;
    void CollectAnnotations(uint32_t low, uint32_t high, int32_t user, std::vector<int32_t>& data) const;
    bool IsPositionInSelection(const VTPOS& position) const;
    int32_t GetAnnotationOfSelection(int32_t* user = nullptr) const;
    bool HasSelection() const;
    uint32_t GetOffset(const VTPOS& position) const;

private:
    static bool WithinOne(uint32_t a, uint32_t b) { return a == b || a + 1 == b || b + 1 == a; }
    IViewerTechEngine* m_engine;
};
