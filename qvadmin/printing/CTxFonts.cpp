/*
 * Makes the transcript fonts from the faces, pitches and bold flags of a print setup and files
 * them as measured specs under kind numbers. CreateFonts starts by clearing everything, then makes
 * the text fonts at the given heights, picks which of them serve as kinds 10 and 11, and scales
 * the number fonts to match. CreateNumberFonts replaces only the timestamp and line-number fonts,
 * working from point sizes. The word-index fonts stay outside the spec map and are reached through
 * WordIndexFont. Kind numbers are not PairIndex values; the Store calls tie the two together.
 */
#include "qvadmin/printing/CTxFonts.h"

#include "qvadmin/printing/CPrintUtil.h"
#include "qvadmin/printing/CurrentPrintObjects.h"
#include "qvadmin/printing/TxFontCache.h"
#include "transcripts/auxdata/CBasePS.h"

#include <cstring>

using namespace gdi;

CTxFonts::CTxFonts() = default;

CTxFonts::~CTxFonts()
{
    DeleteFonts();
}

CBasePS* CTxFonts::GetPrintSetup()
{
    return PrintObjects().fullSize;
}

// Answers neither 3 nor 5, so CreateFonts goes by its fullSize argument unless a derived class
// overrides this.
int CTxFonts::GetTextFontKind(int, int)
{
    return 0;
}

// Negative because GDI reads a negative height as character height without internal leading.
// Adding 36, half of 72, rounds to the nearest unit: 11 points at 96 dpi give (1056 + 36) / 72 =
// 15, so -15.
int CTxFonts::PointsToHeight(int points, HDC dc)
{
    return -static_cast<int>((static_cast<long long>(points) * dc->GetDeviceCaps(LOGPIXELSY) + 36) / 72);
}

int CTxFonts::PointsToHeightOfDC(int points, HDC dc)
{
    return PointsToHeight(points, dc);
}

// The drawing font stays empty when its height is 0 or equals the reference height, so one font is
// enough for both contexts.
CTxFonts::Pair CTxFonts::MakePair(const std::string& face, bool bold, int referenceHeight, int drawingHeight)
{
    auto make = [&](int height) {
        LOGFONTA lf = GetFaceLogFont(face);
        lf.lfHeight = height;
        lf.lfWidth = 0;
        lf.lfOutPrecision = OUT_TT_PRECIS;
        // Bold overrides the weight of the face. Otherwise the face keeps its own weight, and 0,
        // which leaves the choice to GDI, becomes normal.
        lf.lfWeight = bold ? FW_BOLD : (lf.lfWeight ? lf.lfWeight : FW_NORMAL);
        return CreateFontIndirect(lf);
    };
    Pair pair;
    pair.reference = make(referenceHeight);
    if (drawingHeight != 0 && drawingHeight != referenceHeight)
        pair.drawing = make(drawingHeight);
    return pair;
}

void CTxFonts::Store(int kind, HDC reference, const Pair& pair)
{
    m_specs[kind] = CFontSpec(reference, pair.reference, pair.drawing, false);
}

bool CTxFonts::CreateFonts(HDC reference, int printHeight, int displayHeight, int layoutCode, bool fullSize,
                           bool useCondensed)
{
    // Runs before the setup is checked, so a false return leaves no fonts at all. References from
    // GetFontSpec end here too.
    DeleteFonts();
    CurrentPrintObjects& objects = PrintObjects();
    CBasePS* setup = useCondensed ? objects.condensed : GetPrintSetup();
    if (!setup)
        return false;
    int P = printHeight, D = displayHeight;
    // The bold pair comes first because the regular one reuses it when the setup's bold flag is
    // on. The alternate fonts below follow the same order.
    m_pairs[FullSizedBold] = MakePair(setup->GetText("FullSizedFont"), true, P, D);
    m_pairs[FullSized] = setup->GetFlag("FullSizedBold") ? m_pairs[FullSizedBold]
                                                         : MakePair(setup->GetText("FullSizedFont"), false, P, D);
    m_pairs[Condensed] = MakePair(setup->GetText("CondensedFont"), false, P, D);
    m_pairs[CondensedBold] = MakePair(setup->GetText("CondensedFont"), true, P, D);
    m_pairs[AlternateBold] = MakePair(setup->GetText("AlternateFont"), true, P, D);
    m_pairs[Alternate] = setup->GetFlag("AlternateBold") ? m_pairs[AlternateBold]
                                                         : MakePair(setup->GetText("AlternateFont"), false, P, D);
    Store(4, reference, m_pairs[FullSizedBold]);
    Store(3, reference, m_pairs[FullSized]);
    Store(1, reference, m_pairs[Condensed]);
    Store(2, reference, m_pairs[CondensedBold]);
    Store(6, reference, m_pairs[AlternateBold]);
    Store(5, reference, m_pairs[Alternate]);

    // Kinds 10 and 11 are the regular and bold text fonts. They repeat a pair made above, and the
    // pitch chosen with them becomes the base for scaling the number fonts.
    int textKind = GetTextFontKind(layoutCode, 1);
    int pitch;
    if (textKind == 3) {
        Store(10, reference, m_pairs[FullSized]);
        Store(11, reference, m_pairs[FullSizedBold]);
        pitch = setup->GetInt("FullSizedPitch");
    } else if (textKind == 5) {
        Store(10, reference, m_pairs[Alternate]);
        Store(11, reference, m_pairs[AlternateBold]);
        pitch = setup->GetInt("AlternatePitch");
    } else if (fullSize) {
        Store(10, reference, m_pairs[FullSized]);
        Store(11, reference, m_pairs[FullSizedBold]);
        pitch = setup->GetInt("FullSizedPitch");
    } else {
        Store(10, reference, m_pairs[Condensed]);
        Store(11, reference, m_pairs[CondensedBold]);
        pitch = setup->GetInt("PrintPitch");
        if (pitch == 0)
            pitch = setup->GetInt("FullSizedPitch");
    }
    // The pitch is a divisor below, so it must not stay 0.
    if (pitch == 0)
        pitch = 13;
    // Height per unit of pitch, which keeps number fonts in proportion to the text. With P -120,
    // pitch 12 and D -48, r is -10; a number pitch of 8 then gives height -80 and drawing height
    // -80 * -48 / -120 = -32.
    double r = static_cast<double>(P) / pitch;
    auto numberPair = [&](const char* font, const char* pitchName, const char* boldName) {
        int height = static_cast<int>(setup->GetInt(pitchName) * r);
        int drawing = D != 0 && D != P ? static_cast<int>(static_cast<long long>(height) * D / P) : 0;
        return MakePair(setup->GetText(font), setup->GetFlag(boldName), height, drawing);
    };
    m_pairs[Timestamps] = numberPair("TimeStampFont", "TimeStampPitch", "TimeStampBold");
    m_pairs[LineNumbers] = numberPair("LineNumberFont", "LineNumberPitch", "LineNumberBold");
    m_pairs[PageNumbers] = numberPair("PageNumberFont", "PageNumberPitch", "PageNumberBold");
    Store(9, reference, m_pairs[Timestamps]);
    Store(7, reference, m_pairs[LineNumbers]);
    Store(8, reference, m_pairs[PageNumbers]);
    return true;
}

// Sizes come straight from the setup's points at the reference resolution, not in proportion to a
// text font. No drawing fonts are made, and the other kinds keep what they had.
bool CTxFonts::CreateNumberFonts(HDC reference, bool useCondensed)
{
    CBasePS* setup = useCondensed ? PrintObjects().condensed : GetPrintSetup();
    if (!setup)
        return false;
    m_pairs[Timestamps] = MakePair(setup->GetText("TimeStampFont"), setup->GetFlag("TimeStampBold"),
                                   PointsToHeight(setup->GetInt("TimeStampPitch"), reference), 0);
    m_pairs[LineNumbers] = MakePair(setup->GetText("LineNumberFont"), setup->GetFlag("LineNumberBold"),
                                    PointsToHeight(setup->GetInt("LineNumberPitch"), reference), 0);
    Store(9, reference, m_pairs[Timestamps]);
    Store(7, reference, m_pairs[LineNumbers]);
    // The header and footer face must measure on this printer too.
    Pair hdrFtr = MakePair(setup->GetText("HdrFtrFont"), setup->GetFlag("HdrFtrBold"),
                           PointsToHeight(setup->GetInt("HdrFtrPitch"), reference), 0);
    CFontSpec check(reference, hdrFtr.reference, nullptr, true);
    return true;
}

bool CTxFonts::CreateWordIndexFonts(HDC draw, HDC reference, float s)
{
    // Cleared before the setup is checked, so after a false return WordIndexFont gives empty fonts
    // instead of old ones.
    m_wordIndexBold = Pair{};
    m_wordIndexNormal = Pair{};
    CBasePS* setup = PrintObjects().wordIndex;
    if (!setup)
        return false;
    std::string face = setup->GetText("WordIndexFont");
    int pitch = setup->GetInt("WordIndexPitch");
    CPrintUtil::CreateMatchedFont(draw, reference, pitch, s, true, FF_MODERN, face, m_wordIndexBold.reference,
                                  m_wordIndexBold.drawing);
    CPrintUtil::CreateMatchedFont(draw, reference, pitch, s, false, FF_MODERN, face, m_wordIndexNormal.reference,
                                  m_wordIndexNormal.drawing);
    CFontSpec bold(reference, m_wordIndexBold.reference, nullptr, false);
    CFontSpec normal(reference, m_wordIndexNormal.reference, nullptr, false);
    return true;
}

// Returns a reference to the member, whose content changes with the next CreateWordIndexFonts or
// DeleteFonts.
const HFONT& CTxFonts::WordIndexFont(bool bold, bool forDrawing) const
{
    const Pair& p = bold ? m_wordIndexBold : m_wordIndexNormal;
    return forDrawing ? p.drawing : p.reference;
}

void CTxFonts::DeleteFonts()
{
    m_wordIndexBold = Pair{};
    m_wordIndexNormal = Pair{};
    for (Pair& p : m_pairs)
        p = Pair{};
    m_specs.clear();
}

// An unknown kind adds a default spec to the map instead of failing. The reference stays valid
// while other kinds are added, until DeleteFonts clears the map.
CFontSpec& CTxFonts::GetFontSpec(int kind)
{
    return m_specs[kind];
}

// The bold kinds 2, 4 and 6 and the text kinds 10 and 11 have no name here and give "None".
std::string CTxFonts::GetFontKindName(int kind)
{
    switch (kind) {
    case 1: return "Condensed";
    case 3: return "Fullsized";
    case 5: return "Alternate";
    case 7: return "Line Numbers";
    case 8: return "Page Numbers";
    case 9: return "Timestamps";
    default: return "None";
    }
}
