/*
 * Turns the offsets of an adjustment into inches once, at construction: the constructor multiplies
 * both by the factor chosen from the unit code, and the getters return the stored results.
 */
#include "transcripts/auxdata/CDocItemAdjustment.h"

float CDocItemAdjustment::GetUnitFactor() const
{
    switch (m_nUnits) {
    case 1:
        return 0.1f;
    case 2:
        return 0.01f;
    case 3:
        return 0.001f;
    case 4:
        return 1.0f / 25.4f;
    case 5:
        return 0.39370078f;
    case 6:
        return 1.0f / 72.0f;
    case 7:
        return 1.0f / 1440.0f;
    default:
        return 1.0f;
    }
}

CNotarySealAdjustment::CNotarySealAdjustment(float horizontal, float vertical, unsigned units, bool textAdjust,
                                             bool forceRight)
    : CDocItemAdjustment(units), m_bForceRight(forceRight), m_bTextAdjust(textAdjust)
{
    // With unit 6, 36 points become 36 / 72 = 0.5 inch. A virtual call made in a constructor
    // reaches no override of a further derived class.
    m_fVertical = vertical * GetUnitFactor();
    m_fHorizontal = horizontal * GetUnitFactor();
}
