#pragma once
// The content of a case database as the word-index synchronisation walks it: each kind's rows
// in ascending content id with their GUID, read in one statement per kind, and the item-note
// check. Each kind's changes of WIDocuments run in one transaction on the case's connection.
#include "wordindex/tables/CSyncWIDocumentsTable.h"

#include <memory>

class IKestrinDB;
class CTransaction;

class CCaseWIContentSource : public IWIContentSource {
public:
    explicit CCaseWIContentSource(IKestrinDB* database);
    ~CCaseWIContentSource() override;

    bool ListContent(uint32_t kind, std::vector<std::pair<uint32_t, std::string>>& rows) override;
    bool MarkGoneItemNotes() override;
    void BeginKind() override;
    void EndKind() override;

private:
    IKestrinDB* m_pDB;
    std::unique_ptr<CTransaction> m_pTransaction;
};
