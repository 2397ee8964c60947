#pragma once
// The XML text writer the exchanged XML forms are written with: a byte stream interface and the
// writer's escaped-text and number forms, which the writers of particular forms derive from.
// Text is UTF-8 and escaped by code point; text that is not valid UTF-8 is taken as
// Windows-1252, as older callers hand it in.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

class CXmlStream {
public:
    // Writes the bytes of a NUL-terminated string; true when all were written.
    virtual bool WriteString(const char* text) = 0;
    virtual void WriteChar(char c) = 0;

protected:
    ~CXmlStream() = default;
};

// Over a C file the caller opened (and closes).
class CXmlFileStream : public CXmlStream {
public:
    explicit CXmlFileStream(FILE* file) : m_file(file) {}
    bool WriteString(const char* text) override;
    void WriteChar(char c) override;

private:
    FILE* m_file;
};

// Collects the text in memory.
class CXmlStringStream : public CXmlStream {
public:
    bool WriteString(const char* text) override
    {
        m_text += text;
        return true;
    }
    void WriteChar(char c) override { m_text += c; }
    const std::string& GetText() const { return m_text; }

private:
    std::string m_text;
};

class CWriterExXml {
public:
    virtual ~CWriterExXml() = default;

    // The text with the five special characters as entities, tab, carriage return and line feed
    // as character references (an XML reader turns literal ones in attribute values into
    // blanks), other control characters as a blank and characters beyond ASCII as "&#x%lX;"
    // of their code point. Runs of blanks stay blanks: no XML reader knows "&nbsp;". A negative
    // length means up to the NUL; false, writing nothing, when the length is below 1.
    virtual bool WriteEscaped(CXmlStream* stream, const char* text, int length) const;
    // "%lu" of the 32-bit value: -1 is written 4294967295.
    virtual void WriteNumber(CXmlStream* stream, int32_t value) const;
    // "%03d".
    virtual void WriteNumber3(CXmlStream* stream, int32_t value) const;

    static std::string Escaped(std::string_view text);

    // One code point as XML text carries it: the five special characters as entities, tab,
    // line feed and carriage return as character references or as they are, what XML cannot
    // carry (other control characters, U+FFFE, U+FFFF) as a blank, ASCII as it is, Latin-1
    // letters kept as UTF-8 when asked and everything else as "&#x%lX;". Every XML escaper of
    // ours goes through it.
    enum class Whitespace { References, Kept };
    static void AppendEscaped(std::string& out, char32_t cp, Whitespace whitespace, bool keepLatin1 = false);
};
