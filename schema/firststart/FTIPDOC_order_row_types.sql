-- The delivery note made from the open rows of customer orders (DDO, under "DDT di uscita a
-- CLIENTE"): it takes the rows of the customer's orders (OC) still to deliver, numbered in the
-- delivery notes' series and unloading the main warehouse under the sales causal VEN as the DDT
-- does. Rows already there are kept.
-- Test databases are built without this folder; migration 0077 brings the same row to older databases.
INSERT INTO FTIPDOC (CODICE, DESCRIZIONE, TIPOEFF, TIPOSHORT, TIPOFORM, MENU, MENORD, INCONTO, CF, MOVISCAD, MOVIMAG, CAUSALE, DOCUMENTATO, DOCUMENTA, COLLEGATO, COLLEGATO1, COLLEGATO2, CONTRSOR, IVA, PREZZI, PZDEF, REPORT, TIPOSTAMPA, NIM, UTENTE, DATAREG, NUME, RIGACONAI, AGGIORNAVENDUTO, LEGGEPROD, CQ, CQIN, SEGUEFATTURA, ENTRATA, USCITA, BOLLE, FATTURA, ORDINE, CLAVORO, PREVENTIVO, APERTO, DAPROD, RESO, NOTA, TIPDOC_IVA, GEST_AGE, CONTROPARTITA, FLGINT1, FLGINT2)
SELECT 'DDO', 'DDT DA ORDINI CLIENTE', '', 'BOL', 'MOR', 'BU', 20, 'VE', 'C', 'N', 'S', 'VEN', 'N', 'OC', '', '', '', '1', 'S', 'S', 'X', 'DDT', 'P', '', '', CURRENT_TIMESTAMP, 'DDT', 'N', 'S', 'S', 'N', 'N', 'S', 'N', 'S', 'S', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', NULL, 'N', 'N', 2, 0 FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM FTIPDOC WHERE CODICE = 'DDO');
