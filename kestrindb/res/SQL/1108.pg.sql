-- A deleted Research row takes its item with it, and the notes under that item first.
CREATE OR REPLACE FUNCTION tvr_research_delete_item() RETURNS trigger LANGUAGE plpgsql AS $body$
BEGIN
    DELETE FROM TVRItemNote WHERE ParentItemId IN (SELECT ItemId FROM TVRItem WHERE ItemType = 20 AND LegacyId = OLD.ResearchId);
    DELETE FROM TVRItem WHERE ItemType = 20 AND LegacyId = OLD.ResearchId;
    RETURN OLD;
END
$body$;
CREATE TRIGGER @ObjectName AFTER DELETE ON Research FOR EACH ROW EXECUTE FUNCTION tvr_research_delete_item();
