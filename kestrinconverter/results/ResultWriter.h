#pragma once
// The report result writer's own routines beside CContentsResult's: the indent, a stored
// transcript position as the line and column of the item's transcript excerpt, the end of a
// transcript search hit, and the staged write of a document file.
#include <cstdint>
#include <functional>
#include <string>

class CXmlStream;

namespace KestrinConv {

class CTranscriptSource;

// That many blanks; false, writing nothing, when the count is below 1.
bool WriteIndent(CXmlStream& stream, int32_t count);

// The physical line within the page (from 0, as the excerpt's Line elements count them) and the
// column within it of a stored position (page, line record, character): lineOut and columnOut
// stay line and column when the reader has no such page.
void TranscriptPositionToLine(CTranscriptSource* reader, uint32_t page, uint32_t line, uint32_t column,
                              int32_t& lineOut, int32_t& columnOut);

// The packed end of a transcript search hit that starts at the packed position hit: the word
// that ends a search expression, the last word of a phrase where the line holds it, else the
// term's length on from the hit (the column kept in 8 bits).
uint32_t TranscriptHitEnd(CTranscriptSource* reader, uint32_t hit, const std::string& term);

// Writes the file under a working name beside it ("<path>.~part") and renames it over the path
// when whole, so that a write broken off leaves the file that was there. False when the file
// cannot be made, a write fails or write answers false; nothing is left behind then.
bool WriteFileStaged(const std::string& path, const std::function<bool(CXmlStream&)>& write);

} // namespace KestrinConv
