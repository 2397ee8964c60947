#pragma once
// A transcript file's table of contents as entries of the case's Structure table, and back.
#include <cstdint>

class IKestrinDB;
struct SStructItems;

// Sets the display position of a packed transcript position; false when it has none.
// The context is pointer-wide so that it can carry the object that translates.
typedef bool (*pDisplayLocCallback)(uintptr_t context, unsigned long transcriptId, uint32_t position,
                                    uint32_t& displayPosition);

// Writes the items that are not skipped as entries of the transcript, a level-1 item as a child
// of the entry written last at top level; an item whose position the callback cannot
// translate is dropped. The entries are written in one transaction: all of them or none. False
// (logged) when the callback is missing, the table cannot be opened or an entry cannot be
// written; false without a log without a database.
bool BuildEntriesFrom(const SStructItems& items, unsigned long transcriptId, IKestrinDB* database,
                      pDisplayLocCallback callback, uintptr_t context);

// Appends an item per entry of the transcript in entry order, level 1 for entries with a
// parent; false when the entries cannot be read.
bool BuildStructItemsFromEntries(SStructItems& items, unsigned long transcriptId, IKestrinDB* database);
