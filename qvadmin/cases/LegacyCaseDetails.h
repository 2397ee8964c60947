#pragma once
// The details of a case of an older file-based installation (display name, creation date,
// comment, client-matter), read into a CCase from its ".qvp" project file or from the header of
// its ".qvt" transcript file, and the two checks the import pages make of a source and a
// destination before an import.
//
// A ".qvt" header is Windows-1252: each line is converted to UTF-8 as it is read. Its control
// lines begin with "\cn" (case name), "\cm" (client-matter), "\dt" (creation date, fourteen
// digits YYYYMMDDhhmmss taken as local time), "\{=c" and "\}=c" (a comment block); the value
// starts after the marker and one more character.
#include <cstdio>
#include <string>

class CCase;

namespace LegacyCaseDetails {

// By the source path's extension (any letter case): "qvp" the project file (with the
// creation-date message), "qvt" the transcript header, "zxl" nothing (true); false otherwise.
bool ReadCaseDetails(CCase& target);
// False when the project file cannot be read (its reader's exception passes on).
bool ReadProjectDetails(CCase& target, bool showDateMessage);
// Opens the transcript sharing it only with readers (a writer of ours holding it makes the
// open fail) and parses its header; false when it cannot be opened or has no name and no
// client-matter line.
bool ReadTranscriptDetails(CCase& target);
// Parses the header from the stream: 0 when a case name or client-matter line was found, -1
// otherwise (what else was found is stored all the same).
int ParseTranscriptHeader(CCase& target, FILE* stream);

// The destination folder and file name make a new ".qvs" that is no ".dir" content, not the
// source's own project file and no file that exists yet.
bool IsValidNewCaseFile(const std::string& sourcePath, const std::string& destFolder, const std::string& destFile);
// The destination is an existing folder outside any ".dir" folder and not the source folder.
bool IsValidImportDestination(const std::string& sourceFolder, const std::string& destFolder);

} // namespace LegacyCaseDetails
