-- A queued row in place of a document row that was just retired: the same content item, the
-- name of the retired row (the caller writes a new name itself, bound). Run in one transaction
-- by its caller, after the old row was given its removed status; answers the new row's id.
INSERT INTO WIDocuments (LocalId, Type, Status, Name)
SELECT @LocalId, @DocType, @Status, Name FROM WIDocuments WHERE WIDocId = @OldDocId;
SELECT MAX(WIDocId) AS NewDocId FROM WIDocuments
 WHERE LocalId = @LocalId AND Type = @DocType AND Status = @Status AND WIDocId > @OldDocId;
