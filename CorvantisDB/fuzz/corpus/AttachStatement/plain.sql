DECLARE @sSQL nvarchar(MAX)
SELECT @sSQL = 'IF NOT EXISTS (SELECT name FROM sys.databases WHERE name = ''''Cases'''') BEGIN CREATE DATABASE [Cases] ON (FILENAME = ''''/srv/data/Cases.db'''') FOR ATTACH END'
EXEC sp_executesql @sSql