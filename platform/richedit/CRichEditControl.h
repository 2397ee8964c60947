#pragma once
// The hidden rich-edit control of RTF printing, without a window: RTF streamed in (our document
// filter's RTF reader gives the paragraphs with their styled runs and layouts), a text limit,
// the text length, and "format range": lay out the text from a character position into a
// rectangle of a page, each paragraph by pango with its runs' weight, slant, size, face and
// colour and its alignment and indents, measured at the target (reference) context's resolution
// as the drawing contexts measure, drawn on the drawing context or only measured, answering the
// first character of the next page.
#include "platform/docfilter/FilterDocument.h"
#include "platform/gdi/CDeviceContext.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace richedit {

// Twips: 1/1440 inch.
struct FormatRange {
    gdi::HDC target = nullptr;  // measures (the reference context)
    gdi::HDC draw = nullptr;    // draws (may be the target)
    RECT rcPage;                // twips
    RECT rc;                    // twips: the area the text fills
    int32_t cpMin = 0;
    int32_t cpMax = -1;         // -1: to the end
};

class CRichEditControl {
public:
    CRichEditControl();

    // EM_EXLIMITTEXT: the most characters the control keeps (default 32767, as the control's).
    void LimitText(int32_t limit) { m_limit = limit > 0 ? limit : 32767; }
    int32_t GetLimit() const { return m_limit; }
    // EM_STREAMIN with SF_RTF: the reader pulls the bytes (answers the bytes given, 0 at the
    // end, negative on an error). False when the stream failed or the RTF is damaged; the error
    // is kept.
    bool StreamIn(const std::function<long(char* buffer, long size)>& read);
    bool StreamInText(const std::string& rtf);
    int StreamError() const { return m_error; }
    // WM_GETTEXTLENGTH: characters, each paragraph break counting as one ("\r").
    int32_t GetTextLength() const { return static_cast<int32_t>(m_text.size()); }
    const std::string& Text() const { return m_text; }  // Windows-1252, "\r" between paragraphs
    int32_t GetLineCount();
    // The default character format (what the RTF leaves unsaid): face and size in points.
    void SetDefaultFont(const std::string& face, int points);

    // EM_FORMATRANGE: lays out from cpMin; draws when render is set. Answers the first
    // character after what fitted (the text length when all did). A range of nullptr frees
    // the layout cache and answers 0.
    int32_t FormatRangeCall(bool render, const FormatRange* range);
    // The text of [from, to) as the control holds it.
    std::string TextRange(int32_t from, int32_t to) const;

    // A paragraph of the text: [start, start + length) of Text(), its runs and its layout.
    struct Paragraph {
        int32_t start = 0;
        int32_t length = 0;
        std::vector<docfilter::FilterRun> runs;
        docfilter::FilterParagraphFormat format;
    };
    const std::vector<Paragraph>& Paragraphs() const { return m_paragraphs; }

private:
    std::string m_text;
    std::vector<Paragraph> m_paragraphs;
    int32_t m_limit = 32767;
    int m_error = 0;
    std::string m_face = "Times New Roman";
    int m_points = 12;
};

} // namespace richedit
