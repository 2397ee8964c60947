-- A new Pleading row gets its item.
CREATE TRIGGER @ObjectName AFTER INSERT ON Pleading
BEGIN
    INSERT INTO TVRItem (ItemType, LegacyId) VALUES (19, NEW.PleadingId);
END
