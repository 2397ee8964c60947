-- The visible groups with their paths from the root.
CREATE VIEW @ObjectName AS
SELECT G.GroupId, G.Name, TVRGetGroupPath(G.GroupId, '\') AS GroupPath FROM QvGroup G WHERE G.IsVisible
