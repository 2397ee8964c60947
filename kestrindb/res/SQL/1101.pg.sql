-- A new Transcript row gets its item.
CREATE OR REPLACE FUNCTION tvr_transcript_insert_item() RETURNS trigger LANGUAGE plpgsql AS $body$
BEGIN
    INSERT INTO TVRItem (ItemType, LegacyId) VALUES (0, NEW.TranscriptId);
    RETURN NEW;
END
$body$;
CREATE TRIGGER @ObjectName AFTER INSERT ON Transcript FOR EACH ROW EXECUTE FUNCTION tvr_transcript_insert_item();
