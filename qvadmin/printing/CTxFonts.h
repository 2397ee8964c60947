#pragma once
// The transcript fonts of one print job, by kind: each font made for the reference context (the
// printer) and, at another height, for the drawing context, measured once into a CFontSpec.
// The fonts are owned here; the specs in the map share them without owning.
#include "qvadmin/printing/CFontSpec.h"

#include <map>
#include <string>

class CBasePS;

class CTxFonts {
public:
    CTxFonts();
    CTxFonts(const CTxFonts&) = delete;
    CTxFonts& operator=(const CTxFonts&) = delete;
    virtual ~CTxFonts();

    virtual CBasePS* GetPrintSetup();
    virtual int GetTextFontKind(int layoutCode, int flag);
    virtual int PointsToHeight(int points, gdi::HDC dc);
    virtual int PointsToHeightOfDC(int points, gdi::HDC dc);
    virtual int HookSix(int, int, int, int, int, int) { return 0; }
    virtual int HookOne() { return 1; }
    virtual void HookNotify(int) {}

    bool CreateFonts(gdi::HDC reference, int printHeight, int displayHeight, int layoutCode, bool fullSize,
                     bool useCondensed);
    bool CreateNumberFonts(gdi::HDC reference, bool useCondensed);
    bool CreateWordIndexFonts(gdi::HDC draw, gdi::HDC reference, float s);
    void DeleteFonts();
    CFontSpec& GetFontSpec(int kind);
    static std::string GetFontKindName(int kind);

    const gdi::HFONT& WordIndexFont(bool bold, bool forDrawing) const;

private:
    struct Pair {
        gdi::HFONT reference;
        gdi::HFONT drawing;
    };
    enum PairIndex { FullSized, Spare, Condensed, Alternate, FullSizedBold, CondensedBold, AlternateBold,
                     LineNumbers, PageNumbers, Timestamps, PairCount };
    Pair MakePair(const std::string& face, bool bold, int referenceHeight, int drawingHeight);
    void Store(int kind, gdi::HDC reference, const Pair& pair);

    std::map<int, CFontSpec> m_specs;
    Pair m_pairs[PairCount];
    Pair m_wordIndexBold;
    Pair m_wordIndexNormal;
};
