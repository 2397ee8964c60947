#pragma once
// Builds portable transcript files for the tests byte by byte from the stored layout: plain
// files, PE and NE envelopes, protected files, page bodies with and without their optional
// parts, and damaged tables.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CCompressionEngine;

namespace txtest {

struct Line {
    int number = 1;
    std::string text;
    std::string note;
};

struct Page {
    int32_t printedNumber = 1;
    std::vector<Line> lines;
    // Header and footer are stored when texts is set; flags when flags is set (which needs texts);
    // kinds when not empty (which needs flags).
    bool texts = false;
    std::string header;
    std::string footer;
    std::optional<int32_t> flags;
    std::vector<int16_t> kinds;
    bool noRecord = false;      // page table offset 0
    std::string rawBody;        // stored as the body instead of the composed one when set
    std::optional<int32_t> storedSize; // the record's size word instead of the body's length
};

struct Transcript {
    std::vector<Page> pages;
    std::string aux; // bytes at AUXOFF; empty gives AUXOFF 0
};

void Put16(std::string& out, int v);
void Put32(std::string& out, uint32_t v);
uint32_t Get32(const std::string& s, size_t at);

// The decoded page body of a page.
std::string PageBody(const Page& page);
// The -lh5- stream of the bytes.
// Through the given engine (reused from one input to the next) or a fresh one.
std::string Lh5(const std::string& bytes, CCompressionEngine* engine = nullptr);
// A plain transcript file: header, page records, page table, auxiliary data, trailer
// (marker 0, CRC, BASE 0).
std::string BuildPlain(const Transcript& transcript);
// The transcript part of a plain file (everything before its 12-byte trailer).
std::string Body(const std::string& plainFile);
// An executable envelope around a plain file: a PE header, or an NE header whose module name
// is given, then the transcript at BASE, then marker 0, the CRC and BASE.
std::string BuildEnvelope(const std::string& plainFile, bool ne, const std::string& moduleName = "ENVELOPE");
// A protected file: the body enciphered with the password (Blowfish, little-endian halves), the
// password check record, the marker, the CRC and BASE 0.
std::string BuildProtected(const std::string& plainFile, const std::string& password);
// Recomputes the CRC at L - 8.
void FixCrc(std::string& file);
// Large generated prose of numbered 25-line pages (no corpus ships with the tree).
Transcript GeneratedProse(int pages, uint32_t seed = 1);

void WriteFile(const std::string& path, const std::string& bytes);

} // namespace txtest
