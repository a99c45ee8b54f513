-- The series of the production orders put into a plan ("XOP" + number). A row already there is
-- kept. Test databases are built without this folder; migration 0119 brings the same row to
-- older databases.
INSERT INTO FNUMDOC (ND_CODICE, ND_PREFISSO, ND_PROGRESSIVO, ND_FITTIZIO)
SELECT 'XOP', 'XOP', 0, 0 FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM FNUMDOC WHERE ND_CODICE = 'XOP');
