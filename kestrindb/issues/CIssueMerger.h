#pragma once
// Fits the issues of a legacy project into a case's issue tree: arranges the incoming issues
// into a tree, matches them by their path of names (without regard to case) against the issues
// already known, and lists those that still have to be stored, with the maps from the incoming
// ids to the stored ones. The issue writer stores the list; the records are shared, so the ids
// it gives them are seen here.
#include "kestrindb/issues/IssueTblQuerySets.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

class IIssueMergeProgress {
public:
    virtual ~IIssueMergeProgress() = default;
    // The position of the incoming issue a pass looked at.
    virtual void Step(int32_t index) = 0;
};

class CIssueMerger {
public:
    // The id given to an issue that is still to be stored, and the merged id of a duplicate.
    static constexpr uint32_t kUnsavedId = 0xFFFFFFFFu;

    explicit CIssueMerger(IIssueMergeProgress* progress = nullptr) : m_pProgress(progress) {}
    virtual ~CIssueMerger() = default;

    // Without a numbering the issue is a top-level one, ordered among the others by name.
    void AddIncomingIssue(uint32_t incomingId, const std::string& name, int32_t color,
                          const std::optional<std::string>& numbering = std::nullopt);
    // The case's issues become the known issues the incoming ones are matched against, each
    // linked to its parent; false (the known list left empty) when they cannot be read.
    bool LoadKnownIssues(IKestrinDB* database);
    // Issues known by other means, appended in order.
    void AddKnownIssues(const CCIssueDataVector& issues);
    void MergeIssues();
    CCIssueDataVector& GetNewIssues() { return m_newIssues; }
    // Incoming id -> the current id of the issue made from it (the stored id once the writer
    // ran); keys already in the map keep their values. Duplicates and matched issues are not
    // listed.
    void GetNewIssueIdMap(std::map<uint32_t, uint32_t>& ids) const;
    // The known issue's id (matched set) or the new issue's id (matched clear); kUnsavedId with
    // matched clear for an id that was not merged.
    uint32_t LookupMergedId(uint32_t incomingId, bool& matched) const;
    // With incoming set, the name the incoming issue of that id was given; else the name of the
    // issue it was merged into. Empty when there is none.
    std::string GetMergedIssueName(uint32_t id, bool incoming, bool& matched) const;

    const CCIssueDataVector& GetKnownIssues() const { return m_knownIssues; }
    const CCIssueDataVector& GetIncomingIssues() const { return m_incomingIssues; }

private:
    // True when some incoming issue had no numbering and the list was given ranks in order.
    bool ResolveParents();
    void SortIncoming(bool renumber);
    void MergeOne(const std::shared_ptr<CIssueData>& issue);

    IIssueMergeProgress* m_pProgress;
    CCIssueDataVector m_knownIssues;
    CCIssueDataVector m_incomingIssues;
    CCIssueDataVector m_newIssues;
    CCIssueDataVector m_matchedIssues;
    // A parent numbering named by an incoming issue -> that issue's position (the first one).
    std::map<std::string, size_t> m_parentNumberings;
    std::map<uint32_t, uint32_t> m_mergedIds;
    std::map<uint32_t, std::shared_ptr<CIssueData>> m_newRecords;
    // Incoming id -> the incoming issue's name (the first one given that id).
    std::map<uint32_t, std::string> m_incomingNames;
    // Incoming record -> its incoming id: a new issue's id is replaced while merging.
    std::map<const CIssueData*, uint32_t> m_incomingIds;
};
