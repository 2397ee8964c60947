CREATE VIEW @ObjectName AS SELECT Name, Nick FROM Persons
