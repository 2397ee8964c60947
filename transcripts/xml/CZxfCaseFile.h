#pragma once
// The in-memory model of ZCF case files: nested sections of typed key=value lines, each value
// made from its text by its key, written back one line each (LF line ends), and the exception
// the model throws (by value) with the unit and site that threw and the file line concerned.
// Numbers are read whole (a text that is no 32-bit number throws); the format has no escape, so
// a key or value that would not read back as one line is refused when it is written.
#include "platform/mfc/COleDateTime.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <list>
#include <memory>
#include <string>
#include <vector>

// A class's run-time record: its name and that of its base.
struct SZxfRuntimeClass {
    const char* m_lpszClassName;
    const SZxfRuntimeClass* m_pBaseClass;
    bool IsDerivedFrom(const SZxfRuntimeClass* base) const;
};

class CZxfException {
public:
    CZxfException();
    CZxfException(const std::string& source, int site, const std::string& message, int line);

    // Message, "ZCF line #<n or Unknown!>", "<source> (<site>)" on three lines.
    std::string GetMessage() const;

    int m_nLine;
    std::string m_strSource;
    int m_nSite;
    std::string m_strMessage;
};

// A value's colour: red in the low byte, then green, then blue.
using ZXFCOLOR = uint32_t;
// Tells the colour constructor of an integer array from the others.
struct SZxfColor {
    ZXFCOLOR rgb;
};

class CZxfValue {
public:
    enum { KeyNone = 41, KeyNumbered = 13, KeyUnknown = 23, KeyFmt = 16 };

    static const SZxfRuntimeClass classCZxfValue;
    // Nothing in the tables: 41 (no key); KeyName of an unknown key is null.
    static int KeyFromName(const std::string& name);
    static const char* KeyName(int key);
    // A new value of the class the key table gives for keyText. An integer, an integer array
    // or a numbered key that is not made of 32-bit decimal numbers throws (sites 405, 408, 412).
    static std::unique_ptr<CZxfValue> Create(const std::string& keyText, const std::string& valueText, int line);

    explicit CZxfValue(int key = KeyNone, int line = -1) : m_nKey(key), m_nLine(line) {}
    virtual const SZxfRuntimeClass* GetRuntimeClass() const { return &classCZxfValue; }
    virtual ~CZxfValue() = default;
    virtual std::string GetText() const = 0;
    virtual int32_t GetInteger() const;
    virtual bool GetBool() const;
    virtual const std::vector<int32_t>& GetIntegerArray() const;
    virtual std::string GetString() const;
    virtual ZXFCOLOR GetColor() const;
    virtual time_t GetTime() const;
    virtual bool IsValidDate();
    virtual COleDateTime GetDateTime() const;
    virtual int32_t GetNumbered(std::string& text) const;
    virtual void GetTranscriptLocation(int32_t& a, int32_t& b, int32_t& c, int32_t& d) const;
    // "<key name>=<text>\n"; a key outside the table writes "unknown". A key that is empty or
    // holds a line break, CR, NUL or "=" or is begin or end throws (site 504), and so does a
    // text with a line break, CR or NUL (site 500).
    std::string GetWrittenLine() const;
    // Writes GetWrittenLine; nothing when it throws.
    virtual void Write(FILE* file) const;

    bool IsKindOf(const SZxfRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }
    int GetKey() const { return m_nKey; }
    int GetLine() const { return m_nLine; }

protected:
    [[noreturn]] void ThrowType(int site) const;
    // The name written before "=".
    virtual std::string WrittenKey() const;

    int m_nKey;
    int m_nLine;
};

class CZxfBool : public CZxfValue {
public:
    static const SZxfRuntimeClass classCZxfBool;
    CZxfBool(int key, bool value, int line = -1) : CZxfValue(key, line), m_bValue(value) {}
    const SZxfRuntimeClass* GetRuntimeClass() const override { return &classCZxfBool; }
    std::string GetText() const override { return m_bValue ? "1" : "0"; }
    bool GetBool() const override { return m_bValue; }

private:
    bool m_bValue;
};

class CZxfInteger : public CZxfValue {
public:
    static const SZxfRuntimeClass classCZxfInteger;
    CZxfInteger(int key, int32_t value, int line = -1) : CZxfValue(key, line), m_nValue(value) {}
    const SZxfRuntimeClass* GetRuntimeClass() const override { return &classCZxfInteger; }
    std::string GetText() const override { return std::to_string(m_nValue); }
    int32_t GetInteger() const override { return m_nValue; }

private:
    int32_t m_nValue;
};

class CZxfString : public CZxfValue {
public:
    static const SZxfRuntimeClass classCZxfString;
    CZxfString(int key, const std::string& text, int line = -1) : CZxfValue(key, line), m_strText(text) {}
    const SZxfRuntimeClass* GetRuntimeClass() const override { return &classCZxfString; }
    std::string GetText() const override { return m_strText; }
    std::string GetString() const override { return m_strText; }
    // -1 for the key fmt, leaving text alone; other string values are not numbered.
    int32_t GetNumbered(std::string& text) const override;

protected:
    std::string m_strText;
};

class CZxfIntegerArray : public CZxfValue {
public:
    static const SZxfRuntimeClass classCZxfIntegerArray;
    explicit CZxfIntegerArray(int key, int line = -1) : CZxfValue(key, line) {}
    // Blank-separated integers; a piece that is no 32-bit number throws (site 408).
    CZxfIntegerArray(int key, const std::string& text, int line);
    // year, month, day, hour, minute, 0; all -1 when the date-time is not valid.
    CZxfIntegerArray(int key, const COleDateTime& dateTime);
    // The local time of t; 0 0 0 -1 -1 0 when it cannot be broken down.
    CZxfIntegerArray(int key, time_t t);
    CZxfIntegerArray(int key, int32_t a, int32_t b, int32_t c, int32_t d);
    CZxfIntegerArray(int key, SZxfColor color);

    const SZxfRuntimeClass* GetRuntimeClass() const override { return &classCZxfIntegerArray; }
    void Add(int32_t value) { m_values.push_back(value); }
    std::string GetText() const override;
    const std::vector<int32_t>& GetIntegerArray() const override { return m_values; }
    // Three values from 0 to 255; anything else throws (site 432).
    ZXFCOLOR GetColor() const override;
    time_t GetTime() const override;
    // A date from 1970 to 3000; a time out of range is repaired in place.
    bool IsValidDate() override;
    COleDateTime GetDateTime() const override;
    void GetTranscriptLocation(int32_t& a, int32_t& b, int32_t& c, int32_t& d) const override;

protected:
    std::vector<int32_t> m_values;
};

// Each value in decimal between double quotes, the quoted values separated by commas.
class CZxfIntegerArrayCs : public CZxfIntegerArray {
public:
    static const SZxfRuntimeClass classCZxfIntegerArrayCs;
    using CZxfIntegerArray::CZxfIntegerArray;
    const SZxfRuntimeClass* GetRuntimeClass() const override { return &classCZxfIntegerArrayCs; }
    std::string GetText() const override;
};

class CZxfNumbered : public CZxfString {
public:
    static const SZxfRuntimeClass classCZxfNumbered;
    CZxfNumbered(int32_t number, int32_t value) : CZxfString(KeyNumbered, std::to_string(value)), m_nNumber(number) {}
    CZxfNumbered(int32_t number, const std::string& text, int line = -1)
        : CZxfString(KeyNumbered, text, line), m_nNumber(number) {}
    const SZxfRuntimeClass* GetRuntimeClass() const override { return &classCZxfNumbered; }
    int32_t GetNumbered(std::string& text) const override
    {
        text = m_strText;
        return m_nNumber;
    }

protected:
    // Its number: "<number>=<text>\n".
    std::string WrittenKey() const override;

private:
    int32_t m_nNumber;
};

// A value under a key the tables do not know; it writes the key text it was read with.
class CZxfGeneric : public CZxfString {
public:
    static const SZxfRuntimeClass classCZxfGeneric;
    CZxfGeneric(const std::string& keyText, const std::string& text, int line = -1)
        : CZxfString(KeyUnknown, text, line), m_strKeyText(keyText) {}
    const SZxfRuntimeClass* GetRuntimeClass() const override { return &classCZxfGeneric; }
    const std::string& GetKeyText() const { return m_strKeyText; }

protected:
    std::string WrittenKey() const override { return m_strKeyText; }

private:
    std::string m_strKeyText;
};

class CZxfSection {
public:
    enum { KindUnknown = 10, KindNone = 22 };

    static const SZxfRuntimeClass classCZxfSection;
    static int KindFromName(const std::string& name);
    static const char* KindName(int kind);

    explicit CZxfSection(int kind) : m_nKind(kind) {}
    // A name outside the table gives the kind Unknown (logged at debug level).
    explicit CZxfSection(const std::string& name);
    explicit CZxfSection(const char* name) : CZxfSection(std::string(name ? name : "")) {}
    virtual ~CZxfSection();
    CZxfSection(const CZxfSection&) = delete;
    CZxfSection& operator=(const CZxfSection&) = delete;
    virtual const SZxfRuntimeClass* GetRuntimeClass() const { return &classCZxfSection; }

    int GetKind() const { return m_nKind; }
    void AddSection(std::unique_ptr<CZxfSection> section);
    void AddValue(std::unique_ptr<CZxfValue> value);
    void AddValue(const std::string& keyText, const std::string& valueText, int line);

    // Null when absent and noThrow; otherwise absent throws.
    CZxfSection* FindSection(int kind, bool noThrow) const;
    CZxfValue* FindValue(int key, bool noThrow) const;
    int CountSections(int kind) const;
    std::vector<CZxfSection*> GetSections(int kind) const;
    const std::list<std::unique_ptr<CZxfValue>>& GetValues() const { return m_values; }
    // Every value's string followed by CR LF.
    std::string GetText() const;
    int GetTag() const { return m_nTag; }
    void SetTag(int tag) { m_nTag = tag; }

    // Values first, then sub-sections; unless bare, framed by begin= and end= lines. A kind
    // outside the table writes "Unknown". A value that cannot be written throws before anything
    // is written.
    virtual void Write(FILE* file, bool bare) const;

private:
    void AppendText(std::string& out, bool bare) const;

    int m_nKind;
    std::list<std::unique_ptr<CZxfSection>> m_sections;
    std::list<std::unique_ptr<CZxfValue>> m_values;
    int m_nTag = 0;
};
