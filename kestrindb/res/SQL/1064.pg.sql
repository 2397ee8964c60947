-- One member row of the given values: GroupMembers has no key, and two rows may be equal.
DELETE FROM GroupMembers WHERE ctid = (SELECT ctid FROM GroupMembers WHERE GroupId = ?
    AND TranscriptId IS NOT DISTINCT FROM ? AND DocumentId IS NOT DISTINCT FROM ?
    AND ResearchId IS NOT DISTINCT FROM ? AND PleadingId IS NOT DISTINCT FROM ?
    AND KeyFactId IS NOT DISTINCT FROM ? AND OutlineId IS NOT DISTINCT FROM ?
    AND CharacterId IS NOT DISTINCT FROM ? LIMIT 1)
