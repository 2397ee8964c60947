-- A new Pleading row gets its item.
CREATE OR REPLACE FUNCTION tvr_pleading_insert_item() RETURNS trigger LANGUAGE plpgsql AS $body$
BEGIN
    INSERT INTO TVRItem (ItemType, LegacyId) VALUES (19, NEW.PleadingId);
    RETURN NEW;
END
$body$;
CREATE TRIGGER @ObjectName AFTER INSERT ON Pleading FOR EACH ROW EXECUTE FUNCTION tvr_pleading_insert_item();
