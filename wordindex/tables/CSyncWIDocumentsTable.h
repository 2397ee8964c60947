#pragma once
// Brings a case's WIDocuments in step with its content before a build: every indexable item
// gets a live row, every live row whose content has gone is marked removed. Each kind is one
// ordered walk of the content against the listed ids; removals of annotation comments and key
// facts are announced as word-index events (class 9200, number 9).
#include "CorvantisDB/connection/CEventHub.h"
#include "wordindex/tables/ISearchClientDBDelegate.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The case content the synchronisation walks.
class IWIContentSource {
public:
    virtual ~IWIContentSource() = default;
    // The content rows of the kind (NDocumentsTbl::EDocType) in ascending content id, each with
    // its content file name without extension (empty for kinds without a file). False when the
    // kind cannot be read: it is skipped.
    virtual bool ListContent(uint32_t kind, std::vector<std::pair<uint32_t, std::string>>& rows) = 0;
    // Every item-note row whose note is gone becomes removed (3) unless it is purged already.
    virtual bool MarkGoneItemNotes() = 0;
    // Around the changes of one kind: a source over a database holds them in one transaction.
    virtual void BeginKind() {}
    virtual void EndKind() {}
};

class CSyncWIDocumentsTable : public CEventProducer {
public:
    // Neither is owned; without a delegate nothing is added or removed and the first kind that
    // needs it fails.
    CSyncWIDocumentsTable(IWIContentSource* content, ISearchClientDBDelegate* delegate)
        : m_pContent(content), m_pDelegate(delegate)
    {
    }
    std::string GetName() const override { return "CSyncWIDocumentsTable"; }

    // True when every kind was brought in step or skipped; false at the first kind whose listed
    // ids cannot be read (the kinds before stay changed).
    bool UpdateSearchFiles();
    bool SyncContentKind(uint32_t kind, const char* extension, const char* label);
    void AddContent(uint32_t id, uint32_t kind);
    void RemoveContent(uint32_t id, uint32_t kind);

    // The kinds in the order they are walked, with the extension of their names and the label
    // of the failure message.
    struct SKind {
        uint32_t kind;
        const char* extension;
        const char* label;
    };
    static const SKind kKinds[9];

private:
    IWIContentSource* m_pContent;
    ISearchClientDBDelegate* m_pDelegate;
};
