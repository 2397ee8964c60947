/*
 * Turns drawing and document calls into a list of records instead of pixels. Each drawing hook and
 * document call fills a RecordedCall with the matching kind and hands it to Record, which adds the
 * clip and appends it, so the list keeps the order of the calls. Text measurement is answered from
 * invented metrics computed from the em size alone, without asking a font engine. Tests read the
 * list back whole, by kind, or as plain strings.
 */
#include "platform/gdi/CRecordingDC.h"

#include <cmath>
#include <cstring>

namespace gdi {

namespace {
RecordedCall MakeCall(RecordedCall::Kind kind)
{
    RecordedCall call;
    call.kind = kind;
    return call;
}
} // namespace

CRecordingDC::CRecordingDC(const DeviceMetrics& metrics) : DeviceContext(metrics) {}

int CRecordingDC::FixedWidth(unsigned char c, double emSize)
{
    double factor = 0.6;
    if (c == 'i' || c == 'l')
        factor = 0.3;
    else if (c == 'W' || c == 'M')
        factor = 0.8;
    // The floor of 1 matters at tiny sizes: an "i" at em size 1 gives 0.3, which rounds to 0 and
    // would take no room.
    return std::max(1, static_cast<int>(std::lround(emSize * factor)));
}

const FontMetrics& CRecordingDC::FontMetricsAt(const Font& font, double emSize) const
{
    // Sizes are keyed in 64ths of a unit, so 10.0 becomes 640 and sizes that round to the same
    // 64th share one entry.
    long key = std::lround(emSize * 64.0);
    auto it = m_metricsCache.find(key);
    if (it != m_metricsCache.end())
        return it->second;
    FontMetrics fm;
    fm.emSize = emSize;
    LONG e = static_cast<LONG>(std::lround(emSize));
    LONG fifth = static_cast<LONG>(std::lround(emSize * 0.2));
    fm.tm.tmAscent = e;
    fm.tm.tmDescent = fifth;
    // Adding the rounded parts keeps height equal to ascent plus descent: em size 12 gives 12 + 2
    // = 14.
    fm.tm.tmHeight = e + fifth;
    fm.tm.tmInternalLeading = fifth;
    fm.tm.tmExternalLeading = 0;
    fm.tm.tmAveCharWidth = FixedWidth('x', emSize);
    fm.tm.tmMaxCharWidth = FixedWidth('W', emSize);
    fm.tm.tmWeight = font.GetLogFont().lfWeight;
    for (int c = 0; c < 256; ++c)
        fm.widths[c] = FixedWidth(static_cast<unsigned char>(c), emSize);
    // Map nodes do not move on later insertions, so the returned reference stays valid as the
    // cache grows.
    return m_metricsCache.emplace(key, fm).first->second;
}

bool CRecordingDC::GetCharABCWidthsFloat(UINT first, UINT last) const
{
    if (std::strncmp(GetCurrentFont()->GetLogFont().lfFaceName, "Bitmap", 6) == 0)
        return false;
    return first <= last && last <= 255;
}

// The clip is read here, at the time of the call, so later clip changes leave earlier records as
// they were.
void CRecordingDC::Record(RecordedCall call)
{
    call.clip = ClipRect();
    m_calls.push_back(std::move(call));
}

std::vector<RecordedCall> CRecordingDC::CallsOf(RecordedCall::Kind kind) const
{
    std::vector<RecordedCall> out;
    for (const auto& c : m_calls)
        if (c.kind == kind)
            out.push_back(c);
    return out;
}

std::vector<std::string> CRecordingDC::Texts() const
{
    std::vector<std::string> out;
    for (const auto& c : m_calls)
        if (c.kind == RecordedCall::Kind::Text)
            out.push_back(c.text);
    return out;
}

void CRecordingDC::DoFillRect(const RectD& r, COLORREF colour, double alpha)
{
    RecordedCall c = MakeCall(RecordedCall::Kind::Fill);
    c.rect = r;
    c.colour = colour;
    c.alpha = alpha;
    Record(std::move(c));
}

// The end points are stored unsorted, so right may be less than left. The width is not recorded.
void CRecordingDC::DoLine(double x1, double y1, double x2, double y2, COLORREF colour, double)
{
    RecordedCall c = MakeCall(RecordedCall::Kind::Line);
    c.rect = RectD{x1, y1, x2, y2};
    c.colour = colour;
    Record(std::move(c));
}

void CRecordingDC::DoText(double x, double baseline, const std::string& text, const Font& font, double emSize,
                          COLORREF colour, double alpha, const std::vector<double>& advances)
{
    RecordedCall c = MakeCall(RecordedCall::Kind::Text);
    c.x = x;
    c.baseline = baseline;
    c.text = text;
    c.face = font.GetLogFont().lfFaceName;
    c.emSize = emSize;
    c.bold = font.IsBold();
    c.colour = colour;
    c.alpha = alpha;
    c.advances = advances;
    Record(std::move(c));
}

void CRecordingDC::DoImage(const std::vector<uint32_t>&, int, int, const RectD& dest, DWORD rop)
{
    RecordedCall c = MakeCall(RecordedCall::Kind::Image);
    c.rect = dest;
    c.rop = rop;
    Record(std::move(c));
}

// The call is recorded before the scripted answer is returned, so a start that is made to fail
// still shows in the list.
int CRecordingDC::StartDoc(const std::string& documentName)
{
    RecordedCall c = MakeCall(RecordedCall::Kind::StartDoc);
    c.text = documentName;
    Record(std::move(c));
    return m_startDocResult;
}

int CRecordingDC::StartPage()
{
    Record(MakeCall(RecordedCall::Kind::StartPage));
    return m_startPageResult;
}

int CRecordingDC::EndPage()
{
    Record(MakeCall(RecordedCall::Kind::EndPage));
    return m_endPageResult;
}

int CRecordingDC::EndDoc()
{
    Record(MakeCall(RecordedCall::Kind::EndDoc));
    return 1;
}

int CRecordingDC::AbortDoc()
{
    Record(MakeCall(RecordedCall::Kind::AbortDoc));
    return 1;
}

} // namespace gdi
