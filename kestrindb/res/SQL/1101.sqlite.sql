-- A new Transcript row gets its item.
CREATE TRIGGER @ObjectName AFTER INSERT ON Transcript
BEGIN
    INSERT INTO TVRItem (ItemType, LegacyId) VALUES (0, NEW.TranscriptId);
END
