/*
 * Extends DECIMAL with parsing, formatting and checks, so that one object carries a number and the
 * rules for writing it. The From methods replace the number held and the To methods read it, while
 * the static helpers work on text alone. Settings loaded at construction can be overridden
 * afterwards through the setters.
 */
#pragma once
// A decimal number held as an OLE DECIMAL (only the low 64 bits of the mantissa are used) with
// its display and input text forms for the numeric custom-property kinds, following the number
// settings of the current user.
#include "platform/mfc/Decimal.h"

#include <string>

class CDecimal : public DECIMAL {
public:
    enum Kind { kCurrency = 5, kDecimal = 6, kInteger = 7 };

    CDecimal();
    explicit CDecimal(const DECIMAL& value);
    CDecimal(const CDecimal& other);
    CDecimal& operator=(const CDecimal& other);
    virtual ~CDecimal() = default;

    void Clear();
    void LoadSettings();
    void SetCurrencyThousands(int code);
    void SetCurrencyDecimalSep(int code);
    void SetDecimalThousands(int code);
    void SetDecimalDecimalSep(int code);
    void SetIntegerThousands(int code);
    std::string GetCurrencySymbol() const { return m_strCurrencySymbol; }

    // Changes this object as well: the result is a copy of it after parsing.
    CDecimal FromCurrencyString(const std::string& text);
    CDecimal FromDecimalString(const std::string& text);
    CDecimal FromIntegerString(const std::string& text);
    std::string ToCurrencyString() const;
    std::string ToDecimalString() const;
    std::string ToIntegerString() const;

    bool IsValidText(int kind, const std::string& text) const;
    bool HasInvalidCharacters(int kind, const std::string& text) const;
    static bool HasTooManyDigits(const std::string& text, int kind);
    static bool FilterText(std::string& text, bool keepPoint, bool keepSigns);
    static bool CutFraction(std::string& text, int kind, int separatorCode, int* power);
    static void InsertGroupSeparators(std::string& text, int groupCode, int separatorCode);
    void Reformat(int kind, std::string& text);
    static bool Normalize(const std::string& text, int kind, std::string& out);
    static bool TakeSign(std::string& text);
    // Every code but 1 gives '.', including the 0 that Normalize passes.
    static char SeparatorChar(int code) { return code == 1 ? ',' : '.'; }

    // Chooses '-' over parentheses for negative currency and decimal text; ToIntegerString does
    // not look at it.
    bool m_bMinusSign = false;

private:
    void Parse(const std::string& text, int kind, int separatorCode);
    std::string FractionText(int kind, int separatorCode, int groupCode) const;

    std::string m_strCurrencySymbol = "$";
    int m_nCurrencyThousands = 1;
    int m_nCurrencyDecimalSep = 2;
    int m_nDecimalThousands = 1;
    int m_nDecimalDecimalSep = 2;
    int m_nIntegerThousands = 1;
    // The scale of each parsed value. CutFraction and ToIntegerString have three decimals written
    // into them, so this cannot change alone.
    int m_nDigits = 3;
    // Decimals shown for currency, one fewer than are stored.
    int m_nCurrencyPlaces = 2;
    int m_nDecimalPlaces = 3;
};
