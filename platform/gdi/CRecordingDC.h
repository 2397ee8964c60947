#pragma once
// A drawing context that records what is drawn, for tests: fixed LOGPIXELS (from its metrics)
// and fixed font metrics, so layouts come out in round numbers. Every character of a font of
// em size e is 6e/10 wide ("i" and "l" 3e/10, "W" and "M" 8e/10, each at least 1), the ascent e,
// the descent 2e/10 and the internal leading 2e/10 (all rounded); a face whose name begins with
// "Bitmap" counts as a bitmap face.
#include "platform/gdi/CDeviceContext.h"

#include <map>
#include <string>
#include <vector>

namespace gdi {

struct RecordedCall {
    enum class Kind { Fill, Line, Text, Image, StartDoc, StartPage, EndPage, EndDoc, AbortDoc };
    Kind kind = Kind::Fill;
    RectD rect;                   // Fill, Image: the device rectangle; Line: (x1, y1)-(x2, y2)
    double x = 0, baseline = 0;  // Text
    std::string text;             // Text; StartDoc: the document name
    std::string face;             // Text: the requested face
    double emSize = 0;            // Text
    bool bold = false;
    COLORREF colour = 0;
    double alpha = 1.0;
    std::vector<double> advances;  // Text
    DWORD rop = 0;                 // Image
    std::optional<RectD> clip;     // the clip rectangle when the call was made
};

class CRecordingDC : public DeviceContext {
public:
    explicit CRecordingDC(const DeviceMetrics& metrics);

    const std::vector<RecordedCall>& Calls() const { return m_calls; }
    std::vector<RecordedCall> CallsOf(RecordedCall::Kind kind) const;
    std::vector<std::string> Texts() const;
    void Clear() { m_calls.clear(); }
    // Answers of the document calls (default 1), to script a failing printer.
    void SetStartPageResult(int result) { m_startPageResult = result; }
    void SetEndPageResult(int result) { m_endPageResult = result; }
    void SetStartDocResult(int result) { m_startDocResult = result; }

    int StartDoc(const std::string& documentName) override;
    int StartPage() override;
    int EndPage() override;
    int EndDoc() override;
    int AbortDoc() override;

    bool GetCharABCWidthsFloat(UINT first, UINT last) const override;

    static int FixedWidth(unsigned char c, double emSize);

protected:
    void DoFillRect(const RectD& r, COLORREF colour, double alpha) override;
    void DoLine(double x1, double y1, double x2, double y2, COLORREF colour, double width) override;
    void DoText(double x, double baseline, const std::string& text, const Font& font, double emSize,
                COLORREF colour, double alpha, const std::vector<double>& advances) override;
    void DoImage(const std::vector<uint32_t>& pixels, int width, int height, const RectD& dest, DWORD rop) override;
    const FontMetrics& FontMetricsAt(const Font& font, double emSize) const override;

private:
    void Record(RecordedCall call);
    std::vector<RecordedCall> m_calls;
    mutable std::map<long, FontMetrics> m_metricsCache;
    int m_startPageResult = 1;
    int m_endPageResult = 1;
    int m_startDocResult = 1;
};

} // namespace gdi
