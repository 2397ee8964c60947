#pragma once
// Text as the document viewer's text layer holds it: Windows-1252 bytes, one byte per text
// position, so that lengths, 81-character lines and word offsets count what the filter counted
// (one position a character; a character outside the code page is '?'). Numbers in PageML and
// SearchML are read with a leading-digits conversion.
#include <cstdint>
#include <string>
#include <string_view>

// The decimal number at the start of the text (leading blanks skipped); 0 when it does not start
// with a digit; 0xFFFFFFFF when it does not fit.
uint32_t VTLeadingNumber(std::string_view text);

// UTF-8 (as the XML readers report text) into the layer's narrow text.
std::string VTNarrow(std::string_view utf8);
// The layer's narrow text as UTF-8 (for the word index's seam).
std::string VTWide(std::string_view narrow);

// Byte classes of the word scans, never the process locale: letters and digits of the code
// page's fixed table, and white space: blank, tab, line feed, vertical tab, form feed, carriage
// return and the no-break space 0xA0.
bool VTIsAlnum(unsigned char byte);
bool VTIsSpace(unsigned char byte);

// The filler of paragraph texts: positions that hold no visible text.
constexpr char kVTFiller = '\x06';
void VTRemoveFiller(std::string& text);

// The largest text position a file of that many bytes may name: a SearchML file writes the
// text of nearly every position it counts, a PageML page names thousands of positions in a few
// dozen bytes. Positions beyond it are an outside claim, not a document.
uint32_t VTSearchMLPositionBound(uint64_t fileSize);
uint32_t VTPageMLPositionBound(uint64_t fileSize);
