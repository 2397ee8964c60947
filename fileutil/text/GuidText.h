#pragma once
// The system's text form of a GUID: 36 hexadecimal digits in groups of 8-4-4-4-12 joined by
// '-', without braces; upper-case unless asked otherwise (the repository's row GUIDs are
// written in upper case, the case database's and new query-set GUIDs in lower case).
#include "platform/mfc/Guid.h"

#include <string>

// Writes the text and its zero into out (at least 37 bytes); the number of characters, 36.
int GuidToText(const GUID* guid, char* out, bool lowerCase = false);
std::string GuidText(const GUID& guid, bool lowerCase = false);
// True when the text has exactly 36 characters; the digit pairs are read as hexadecimal
// (either letter case), the four separators are not looked at.
bool TextToGuid(const char* text, GUID* out);
// True for the 8-4-4-4-12 form of hexadecimal digits (either letter case), with or without
// braces: a text that can name a file and nothing else.
bool IsGuidText(const std::string& text);
// Appends at most count characters of source to the zero-terminated 32-byte buffer.
void AppendLimited(char* buffer, const char* source, int count);
