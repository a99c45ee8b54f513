-- The loading documents' choice of the full receipt-line editor: a firm setting from now on,
-- starting as a new database starts.
INSERT INTO FIMPOST (NOME, VALORE)
SELECT 'SwCaricoEsteso', '1' FROM RDB$DATABASE
WHERE NOT EXISTS (SELECT 1 FROM FIMPOST WHERE NOME = 'SwCaricoEsteso');
