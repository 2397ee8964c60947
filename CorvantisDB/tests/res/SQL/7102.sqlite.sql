CREATE TRIGGER @ObjectName AFTER INSERT ON Codes BEGIN UPDATE Codes SET Label = 'stamped' WHERE Code = NEW.Code; END
