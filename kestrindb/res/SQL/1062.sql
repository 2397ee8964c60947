CREATE INDEX @ObjectName ON GroupMembers (GroupId)
