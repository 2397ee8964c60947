-- A new KeyFact row gets its item.
CREATE OR REPLACE FUNCTION tvr_keyfact_insert_item() RETURNS trigger LANGUAGE plpgsql AS $body$
BEGIN
    INSERT INTO TVRItem (ItemType, LegacyId) VALUES (21, NEW.KeyFactId);
    RETURN NEW;
END
$body$;
CREATE TRIGGER @ObjectName AFTER INSERT ON KeyFact FOR EACH ROW EXECUTE FUNCTION tvr_keyfact_insert_item();
