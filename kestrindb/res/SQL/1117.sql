CREATE INDEX @ObjectName ON Annotation (PrimaryIssue)
