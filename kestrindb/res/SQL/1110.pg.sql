-- A deleted KeyFact row takes its item with it.
CREATE OR REPLACE FUNCTION tvr_keyfact_delete_item() RETURNS trigger LANGUAGE plpgsql AS $body$
BEGIN
    DELETE FROM TVRItem WHERE ItemType = 21 AND LegacyId = OLD.KeyFactId;
    RETURN OLD;
END
$body$;
CREATE TRIGGER @ObjectName AFTER DELETE ON KeyFact FOR EACH ROW EXECUTE FUNCTION tvr_keyfact_delete_item();
