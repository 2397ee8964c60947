-- The names from the root group down to the group, joined by the separator. The path is built
-- while climbing: each parent's name goes before the path so far, so the row that reached the
-- root holds the names in root-to-group order. The climb stops at a group already on the path,
-- so a parent chain that comes back on itself ends.
CREATE OR REPLACE FUNCTION @ObjectName(GroupId integer, Separator text) RETURNS text LANGUAGE sql STABLE AS $body$
    WITH RECURSIVE up (GroupId, Depth, Seen, Path) AS (
        SELECT G.GroupId, 0, ARRAY[G.GroupId], G.Name::text FROM QvGroup G WHERE G.GroupId = $1
        UNION ALL
        SELECT P.GroupId, up.Depth + 1, up.Seen || P.GroupId, P.Name::text || $2 || up.Path
          FROM up INNER JOIN TVRGroupRelationship R ON R.GroupId = up.GroupId
                  INNER JOIN QvGroup P ON P.GroupId = R.ParentGroupId
         WHERE NOT P.GroupId = ANY(up.Seen))
    SELECT up.Path FROM up ORDER BY up.Depth DESC, up.Path LIMIT 1
$body$;
