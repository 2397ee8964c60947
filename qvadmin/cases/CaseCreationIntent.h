#pragma once
// The repository's part in the intent of a new case (CorvantisDB/creation/CCreationIntent.h): the
// case record a creation is about to add is noted by its name ("record name") and its location
// ("record"), and taken back through the document (every record of that name at that location
// goes) when this creation noted it or this user's index of creations names it with that name; a
// catalog of a leftover that a case of the repository names, or the repository's own database,
// is never dropped.
#include "CorvantisDB/creation/CCreationIntent.h"

#include <string>

class CAdminDoc;

namespace CaseCreationIntent {

constexpr const char* kRecordName = "record name";
constexpr const char* kRecord = "record";
// The source of a copy, whose lease the copy holds: nothing of it is taken back.
constexpr const char* kSource = "source";

bool NoteRecord(CCreationIntent& intent, const std::string& name, const std::string& location);
// The name noted with the record at the index (the last "record name" before it).
std::string RecordNameAt(const CCreationIntent::Entries& entries, size_t index);
// The take-back of an intent through the document's repository. The document's connection
// belongs to the user-interface thread: a worker calls it there.
CCreationIntent::STakeBack ThroughDocument(CAdminDoc* doc);
// Holds the intent with what a leftover of it named taken back; false with the reason when it
// cannot be held or its leftover not taken back (it then stays for a later try).
bool TakeAndClear(CCreationIntent& intent, CAdminDoc* doc, std::string& error);
// Takes back what the journals of this user's killed creations (new cases, imports, copies)
// name, wherever they lie; a journal a running creation holds, or whose leftover cannot be
// taken back now, stays. Run when the document first reaches its repository.
void TakeBackPending(CAdminDoc* doc);

} // namespace CaseCreationIntent
