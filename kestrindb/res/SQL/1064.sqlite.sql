-- One member row of the given values: GroupMembers has no key, and two rows may be equal.
DELETE FROM GroupMembers WHERE rowid = (SELECT rowid FROM GroupMembers WHERE GroupId = ? AND TranscriptId IS ?
    AND DocumentId IS ? AND ResearchId IS ? AND PleadingId IS ? AND KeyFactId IS ? AND OutlineId IS ?
    AND CharacterId IS ? LIMIT 1)
