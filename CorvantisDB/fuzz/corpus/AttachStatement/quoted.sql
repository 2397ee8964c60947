DECLARE @sSQL nvarchar(MAX)
SELECT @sSQL = 'IF NOT EXISTS (SELECT name FROM sys.databases WHERE name = ''''O''''''''Brien]'''') BEGIN CREATE DATABASE [O''''Brien]]] ON (FILENAME = ''''/a.db'''') FOR ATTACH END'
EXEC sp_executesql @sSql