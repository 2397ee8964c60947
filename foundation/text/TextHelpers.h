#pragma once
// Plain functions on narrow texts shared by the transcript, report and file code.
#include "foundation/text/LString.h"

#include <cstdint>
#include <string>

namespace QVFC {

void FormatCString(LString& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AddTrailingBackslash(LString& text);
void CollapseWhiteSpace(LString& out, const char* source);
void EscapeRtf(LString& out, const char* source, bool lineBreaks);
void NumberToText(LString& out, int32_t number, bool hex);
// A copy of line index (0 for the first) without its line feed, allocated with malloc (the
// caller frees it); an empty copy when the text has fewer lines.
char* CopyLine(const char* text, int index);
int WordLength(const char* text, int end, int start);
// 1 and the next word in buffer (bufferSize bytes; a longer word is cut to fit), or 0.
int NextWord(const char* text, int& index, char* buffer, size_t bufferSize, int* start, bool wildcards);
// The program's string resource of that identifier formatted with the arguments; empty when
// the identifier has no string.
void FormatResourceString(LString& out, unsigned id, ...);
void MakeValidFileName(LString& out, const char* text, char replacement, bool keepBlanks);
// The path when nothing of that name exists, else the first free "name (n).ext", n from 2;
// empty (and logged) when the kUniqueFileNameTries numbered names are all taken.
constexpr int kUniqueFileNameTries = 1000;
void MakeUniqueFileName(LString& out, const char* path);
void UrlDecode(LString& out, const char* url);
void UrlEncode(LString& out, const char* url);
bool FindCharRun(const char* text, const char* set, int* first, int* last, bool backwards, int start, int end);
void ProperCaseWord(LString& out, const char* word);
int GetLetterCase(const char* text);
bool IsWordCharacter(char c);
bool IsWordPunctuation(char c);
void CopyTextBounded(char* destination, const char* source, int count);
void AppendNumber(int32_t number, LString& text);
bool IsTextFile(const char* path);
uint32_t HashText(const char* text);
uint32_t HashText(const LString& text);
uint32_t HashTextNoCase(const LString& text);

// ---- trimming and letter case ----
// A copy without the white space at both ends: ASCII blanks, tabs and line breaks, what
// LString's TrimLeft and TrimRight take off.
LString Trimmed(LString text);
// A copy without the blanks and tabs at both ends only (names typed into one-line fields:
// hosts, servers, the entries of a configured list).
std::string TrimmedBlanks(const std::string& text);
// Copies with the ASCII letters in lower or upper case; other bytes stay as they are.
std::string LowerCase(std::string text);
std::string UpperCase(std::string text);

} // namespace QVFC
