-- The counter of stock-movement transaction numbers: not a document series, no document type
-- names it.
INSERT INTO FNUMDOC (ND_CODICE, ND_PREFISSO, ND_PROGRESSIVO, ND_FITTIZIO)
SELECT 'XTR', ' ', 0, 0 FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM FNUMDOC WHERE ND_CODICE = 'XTR');
COMMIT;
