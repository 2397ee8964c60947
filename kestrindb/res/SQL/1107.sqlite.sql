-- A new Research row gets its item.
CREATE TRIGGER @ObjectName AFTER INSERT ON Research
BEGIN
    INSERT INTO TVRItem (ItemType, LegacyId) VALUES (20, NEW.ResearchId);
END
