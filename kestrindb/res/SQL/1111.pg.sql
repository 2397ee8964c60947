CREATE INDEX @ObjectName ON CaseEvent ("timestamp")
