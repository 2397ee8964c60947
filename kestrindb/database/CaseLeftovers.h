#pragma once
// What killed writes left in a case's folders, finished or taken back when the case is opened
// (CKestrinDB::TakeBackLeftovers) and by the next write of the same content: a bundle exhibit's rebuild ("<pex>.replacing"
// with the old PEX kept as "<pex>.~aside"), a PEX import ("<pex>.importing"), staged files no
// writer holds ("<file>.~staged") and the temporary folders of killed writers. Journals are
// adopted only when no running writer holds them; the files they concern are named from the
// journal's own name (a GUID), never from its lines.
#include <string>

class CKestrinDB;

namespace CaseLeftovers {

// The name of the replaced PEX while a bundle exhibit is rebuilt, and of its journal.
inline std::string AsidePath(const std::string& pex) { return pex + ".~aside"; }
inline std::string ReplacingJournal(const std::string& pex) { return pex + ".replacing"; }
// The journal of a PEX import into the case.
inline std::string ImportingJournal(const std::string& content) { return content + ".importing"; }

// What a killed rebuild of the PEX left: a new PEX in place wins, else the old one goes back.
// With the case, a new PEX that no row names (the rebuild was killed before its row) goes with
// its OCR file: nothing would ever name it.
void FinishExhibitReplacement(const std::string& pex, CKestrinDB* database = nullptr);
// What a killed PEX import left: the half-made exhibit and its OCR file go.
void TakeBackExhibitImport(const std::string& content, const std::string& ocr);

} // namespace CaseLeftovers
