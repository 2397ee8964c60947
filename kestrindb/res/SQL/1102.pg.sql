-- A deleted Transcript row takes its item with it, and the notes under that item first.
CREATE OR REPLACE FUNCTION tvr_transcript_delete_item() RETURNS trigger LANGUAGE plpgsql AS $body$
BEGIN
    DELETE FROM TVRItemNote WHERE ParentItemId IN (SELECT ItemId FROM TVRItem WHERE ItemType = 0 AND LegacyId = OLD.TranscriptId);
    DELETE FROM TVRItem WHERE ItemType = 0 AND LegacyId = OLD.TranscriptId;
    RETURN OLD;
END
$body$;
CREATE TRIGGER @ObjectName AFTER DELETE ON Transcript FOR EACH ROW EXECUTE FUNCTION tvr_transcript_delete_item();
