#pragma once
// The variant values that fields, parameters and scalar results carry: the kinds the database
// code reads (null, integers, doubles, text, booleans, dates, decimals and bytes).
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ado {

enum VarType : uint16_t {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R8 = 5,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_BOOL = 11,
    VT_DECIMAL = 14,
    VT_I8 = 20,
    VT_ARRAY = 0x2000,
    VT_UI1 = 17,
    VT_BLOB = VT_ARRAY | VT_UI1,
};

// Calendar fields of a date value (month 1 to 12).
struct DateParts {
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
};

// An OLE date (days since 1899-12-30, the fraction being the time of day) from calendar fields
// and back; the conversion rounds to whole seconds.
double OleDateFromParts(const DateParts& parts);
DateParts OleDateToParts(double date);
// "YYYY-MM-DD HH:MM:SS" (also "YYYY-MM-DDTHH:MM:SS", a bare date, or fractions of seconds).
bool ParseIsoDate(const std::string& text, double* date);
bool ParseIsoDate(const char* text, double* date);
std::string FormatIsoDate(double date);
// A GUID read back as text has the form the Windows data layer gave on every engine: braced
// and upper case, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}". Accepts the 8-4-4-4-12 form with or
// without braces in either case; false (out unchanged) for anything else.
bool NormalizeGuidText(const std::string& text, std::string* braced);

class Variant {
public:
    Variant() = default;
    // A copy owns its text, also of a text read in place (SetTextView); a move keeps the view.
    Variant(const Variant& other) : m_vt(other.m_vt), m_text(other.m_borrowed ? other.Viewed() : other.m_text)
    {
        CopyNumber(other);
    }
    Variant(Variant&& other) noexcept
        : m_vt(other.m_vt), m_borrowed(other.m_borrowed), m_viewSize(other.m_viewSize), m_text(std::move(other.m_text))
    {
        std::memcpy(&m_int, &other.m_int, sizeof m_int);
    }
    Variant& operator=(const Variant& other)
    {
        if (this != &other) {
            if (other.m_borrowed)
                m_text.assign(other.m_view, other.m_viewSize);
            else
                m_text = other.m_text;
            m_vt = other.m_vt;
            m_borrowed = false;
            CopyNumber(other);
        }
        return *this;
    }
    Variant& operator=(Variant&& other) noexcept
    {
        m_text = std::move(other.m_text);
        m_vt = other.m_vt;
        m_borrowed = other.m_borrowed;
        m_viewSize = other.m_viewSize;
        std::memcpy(&m_int, &other.m_int, sizeof m_int);
        return *this;
    }
    Variant(int32_t v) : m_vt(VT_I4), m_int(v) {} // NOLINT: values convert to variants
    Variant(int64_t v) : m_vt(VT_I8), m_int(v) {} // NOLINT
    Variant(double v) : m_vt(VT_R8), m_double(v) {} // NOLINT
    Variant(bool v) : m_vt(VT_BOOL), m_int(v ? 1 : 0) {} // NOLINT
    Variant(const char* v) : m_vt(VT_BSTR), m_text(v ? v : "") {} // NOLINT
    Variant(std::string v) : m_vt(VT_BSTR), m_text(std::move(v)) {} // NOLINT

    static Variant Null();
    static Variant Date(double oleDate);
    // A decimal number held in its text form ("-12.50").
    static Variant Decimal(std::string text);
    static Variant Binary(std::vector<uint8_t> bytes);
    static Variant Short(int16_t value);

    VarType vt() const { return m_vt; }
    bool IsNull() const { return m_vt == VT_NULL; }
    bool IsEmpty() const { return m_vt == VT_EMPTY; }
    bool IsNullOrEmpty() const { return m_vt == VT_NULL || m_vt == VT_EMPTY; }
    void Clear() { *this = Variant(); }

    // Conversions as the database code makes them; a null or a text that is no number raises
    // a type-mismatch error.
    int32_t ToLong() const { return static_cast<int32_t>(ToInt64()); }
    int64_t ToInt64() const
    {
        // An integer is what the readers of a row ask for most: it stays inline.
        return m_vt == VT_I4 || m_vt == VT_I8 ? m_int : ConvertedInt64();
    }
    double ToDouble() const;
    bool ToBool() const;
    double ToDate() const;
    // Text of any kind; empty for empty and null. A text, what a row's reader asks for most,
    // is copied inline.
    std::string ToString() const
    {
        if (m_vt == VT_BSTR)
            return m_borrowed ? Viewed() : m_text;
        return FormattedString();
    }
    const std::string& Text() const
    {
        if (m_borrowed)
            Own();
        return m_text;
    }
    std::vector<uint8_t> ToBytes() const;

    operator int32_t() const { return ToLong(); }
    operator std::string() const { return ToString(); }

    // Same kind and same value (null equals null).
    bool operator==(const Variant& other) const;
    bool operator!=(const Variant& other) const { return !(*this == other); }

    // Set in place: the text keeps the storage it had, so that a row of variants filled again
    // and again with the rows of a result allocates only for a text longer than any before.
    void SetNull() { SetNumber(VT_NULL, 0); }
    void SetInt32(int32_t v) { SetNumber(VT_I4, v); }
    void SetInt64(int64_t v) { SetNumber(VT_I8, v); }
    void SetShort(int16_t v) { SetNumber(VT_I2, v); }
    void SetBool(bool v) { SetNumber(VT_BOOL, v ? 1 : 0); }
    void SetDouble(double v) { SetReal(VT_R8, v); }
    void SetDate(double oleDate) { SetReal(VT_DATE, oleDate); }
    // Text (VT_BSTR), decimal text (VT_DECIMAL) or bytes (VT_BLOB).
    void SetText(VarType vt, const char* text, size_t size)
    {
        m_vt = vt;
        m_borrowed = false;
        m_int = 0;
        m_text.clear(); // the text comes from elsewhere (an engine's row), never this variant
        if (size)
            m_text.append(text, size);
    }
    // The same, the text read where it is: its bytes must stay unchanged while the variant
    // holds them (a record set's current row). Reading it as text copies it once, to the
    // caller; the first read through Text() or a conversion copies it into the variant.
    void SetTextView(VarType vt, const char* text, uint32_t size)
    {
        m_vt = vt;
        m_borrowed = true;
        m_viewSize = size;
        m_view = text;
    }

private:
    int64_t ConvertedInt64() const;
    std::string FormattedString() const;
    void SetNumber(VarType vt, int64_t v)
    {
        m_vt = vt;
        m_borrowed = false;
        m_int = v;
        m_text.clear();
    }
    void SetReal(VarType vt, double v)
    {
        m_vt = vt;
        m_borrowed = false;
        m_double = v;
        m_text.clear();
    }
    std::string Viewed() const { return std::string(m_view, m_viewSize); }
    // A text held as a view becomes the variant's own.
    void Own() const;
    void CopyNumber(const Variant& other)
    {
        if (other.m_borrowed)
            m_int = 0;
        else
            std::memcpy(&m_int, &other.m_int, sizeof m_int);
    }

    VarType m_vt = VT_EMPTY;
    mutable bool m_borrowed = false; // the text is the m_viewSize bytes at m_view
    uint32_t m_viewSize = 0;
    union {
        int64_t m_int = 0;
        double m_double;
        const char* m_view;
    };
    mutable std::string m_text; // text, decimal text or bytes
};

// Raises a ComError when a text parameter holds a NUL character: PostgreSQL would end the text
// there and SQLite keep it, so a name like "ab\0cd" would reach another row than the one asked
// for. Bytes (VT_BLOB) may hold anything. The position is 1-based, for the message.
void RefuseNulInText(const Variant& parameter, size_t position);

} // namespace ado

using _variant_t = ado::Variant;
