-- Whom the operator calls when a saved document is left under its provisional number: a firm
-- setting from now on, starting as a new database starts.
INSERT INTO FIMPOST (NOME, VALORE)
SELECT 'ContattoRecupero', 'l''assistenza tecnica' FROM RDB$DATABASE
WHERE NOT EXISTS (SELECT 1 FROM FIMPOST WHERE NOME = 'ContattoRecupero');
