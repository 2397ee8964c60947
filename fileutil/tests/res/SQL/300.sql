SELECT [Name] FROM [Cases] WHERE x = 'café'
