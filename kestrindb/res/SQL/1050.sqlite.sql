-- The visible groups with their paths from the root, joined by backslashes. The path is built
-- while climbing: each parent's name goes before the path so far, so the row that reached the
-- root holds the names in root-to-group order whatever order the rows come in. The climb stops
-- at a group already on the path, so a parent chain that comes back on itself ends.
CREATE VIEW @ObjectName AS
WITH RECURSIVE up (StartId, GroupId, Depth, Seen, Path) AS (
    SELECT G.GroupId, G.GroupId, 0, ',' || G.GroupId || ',', G.Name FROM QvGroup G
    UNION ALL
    SELECT up.StartId, P.GroupId, up.Depth + 1, up.Seen || P.GroupId || ',', P.Name || '\' || up.Path
      FROM up INNER JOIN TVRGroupRelationship R ON R.GroupId = up.GroupId
              INNER JOIN QvGroup P ON P.GroupId = R.ParentGroupId
     WHERE instr(up.Seen, ',' || P.GroupId || ',') = 0)
SELECT G.GroupId, G.Name,
       (SELECT up.Path FROM up WHERE up.StartId = G.GroupId ORDER BY up.Depth DESC, up.Path LIMIT 1) AS GroupPath
  FROM QvGroup G WHERE G.IsVisible <> 0
