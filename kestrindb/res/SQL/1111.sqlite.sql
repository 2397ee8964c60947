CREATE INDEX @ObjectName ON CaseEvent (TimeStamp)
