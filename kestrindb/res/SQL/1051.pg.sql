-- The names from the root group down to the group, joined by the separator. The climb stops at
-- a group already on the path, so a parent chain that comes back on itself ends.
CREATE OR REPLACE FUNCTION @ObjectName(GroupId integer, Separator text) RETURNS text LANGUAGE sql STABLE AS $body$
    WITH RECURSIVE up (GroupId, Name, Depth, Seen) AS (
        SELECT G.GroupId, G.Name, 0, ARRAY[G.GroupId] FROM QvGroup G WHERE G.GroupId = $1
        UNION ALL
        SELECT P.GroupId, P.Name, up.Depth + 1, up.Seen || P.GroupId
          FROM up INNER JOIN TVRGroupRelationship R ON R.GroupId = up.GroupId
                  INNER JOIN QvGroup P ON P.GroupId = R.ParentGroupId
         WHERE NOT P.GroupId = ANY(up.Seen))
    SELECT string_agg(up.Name::text, $2 ORDER BY up.Depth DESC) FROM up
$body$;
