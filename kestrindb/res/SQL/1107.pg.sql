-- A new Research row gets its item.
CREATE OR REPLACE FUNCTION tvr_research_insert_item() RETURNS trigger LANGUAGE plpgsql AS $body$
BEGIN
    INSERT INTO TVRItem (ItemType, LegacyId) VALUES (20, NEW.ResearchId);
    RETURN NEW;
END
$body$;
CREATE TRIGGER @ObjectName AFTER INSERT ON Research FOR EACH ROW EXECUTE FUNCTION tvr_research_insert_item();
