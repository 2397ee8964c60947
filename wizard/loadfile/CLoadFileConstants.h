#pragma once
// The load-file vocabulary every load-file class shares: the property names a column can be
// mapped to (a column's target is recognised by exact, case-sensitive comparison with these) and
// the default lists offered to the user. Lists of markers are marker texts each followed by one
// blank; the mapping targets are separated by ",".

namespace LoadFileProps {
inline constexpr const char kBatesNumber[] = "Bates Number"; // "start-end", or the start alone
inline constexpr const char kBatesStart[] = "Bates Start";
inline constexpr const char kBatesEnd[] = "Bates End";
inline constexpr const char kTitle[] = "Title";
inline constexpr const char kType[] = "Type";
inline constexpr const char kAuthor[] = "Author";
inline constexpr const char kTo[] = "To";
inline constexpr const char kRecipient[] = "Recipient"; // the same member as To
inline constexpr const char kCC[] = "CC";
inline constexpr const char kBCC[] = "BCC";
inline constexpr const char kDate[] = "Date";
inline constexpr const char kFilePathAndName[] = "File Path and Name";
inline constexpr const char kFilePath[] = "File Path";
inline constexpr const char kFileName[] = "File Name";
inline constexpr const char kNone[] = "[none]";     // the column is not imported
inline constexpr const char kNewDoc[] = "[NewDoc]"; // only marks the start of a new document
inline constexpr const char kCustodian[] = "Custodian";
inline constexpr const char kDataGroups[] = "Data Groups";
inline constexpr const char kDateAccessed[] = "Date Accessed";
inline constexpr const char kDateCreated[] = "Date Created";
inline constexpr const char kDateModified[] = "Date Modified";
inline constexpr const char kDatePrinted[] = "Date Printed";
inline constexpr const char kDateReceived[] = "Date Received";
inline constexpr const char kDateSent[] = "Date Sent";
inline constexpr const char kDocLevelIssues[] = "Doc-Level Issues";
inline constexpr const char kDocLevelNotes[] = "Doc-Level Notes";
inline constexpr const char kDocLevelNotesAuthors[] = "Doc-Level Notes & Authors";
// The same target as lists and combo boxes show it (a single "&" would be a mnemonic prefix).
inline constexpr const char kDocLevelNotesAuthorsShown[] = "Doc-Level Notes && Authors";
inline constexpr const char kDossaneDocumentGuid[] = "Dossane Document GUID";
} // namespace LoadFileProps

class CLoadFileConstants {
public:
    static const char* const k_szDefaultFieldDelims;
    static const char* const k_szDefaultTextQuals;
    static const char* const k_szDefaultRowDelims;
    // The targets offered to the user, in this order; "Recipient", "[NewDoc]" and the "&&" form
    // are only recognised.
    static const char* const k_szFieldMappings;

    CLoadFileConstants& operator=(const CLoadFileConstants&) { return *this; }
};
