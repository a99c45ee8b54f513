-- The internal production order (MIX): an order the firm places on itself to produce goods for
-- a customer, entered under "Ordini da cliente" with its own numbering series ORDI, open for new
-- lines while it is produced and delivered, and listed by "Sit. ordini cliente" > "Lista Ordini
-- Prod. Interna" once production is turned on. Rows already there are kept.
-- Test databases are built without this folder; migration 0132 brings the same rows to older databases.
INSERT INTO FNUMDOC (ND_CODICE, ND_PREFISSO, ND_PROGRESSIVO, ND_FITTIZIO)
SELECT 'ORDI', ' ', 0, 0 FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM FNUMDOC WHERE ND_CODICE = 'ORDI');
INSERT INTO FTIPDOC (CODICE, DESCRIZIONE, TIPOEFF, TIPOSHORT, TIPOFORM, MENU, MENORD, INCONTO, CF, MOVISCAD, MOVIMAG, CAUSALE, DOCUMENTATO, DOCUMENTA, COLLEGATO, COLLEGATO1, COLLEGATO2, CONTRSOR, IVA, PREZZI, PZDEF, REPORT, TIPOSTAMPA, NIM, UTENTE, DATAREG, NUME, RIGACONAI, AGGIORNAVENDUTO, LEGGEPROD, CQ, CQIN, SEGUEFATTURA, ENTRATA, USCITA, BOLLE, FATTURA, ORDINE, CLAVORO, PREVENTIVO, APERTO, DAPROD, RESO, NOTA, TIPDOC_IVA, GEST_AGE, CONTROPARTITA, FLGINT1, FLGINT2)
SELECT 'MIX', 'ORDINE PRODUZIONE INTERNA', 'OA', 'ORD', 'ORD', 'OR', 20, '', 'C', 'N', 'N', '', 'N', '', '', '', '', '1', 'S', 'S', 'X', 'ORD_C', 'P', '', '', CURRENT_TIMESTAMP, 'ORDI', 'N', 'N', 'S', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'S', 'N', 'N', 'S', 'N', 'N', 'N', NULL, 'N', 'N', 2, 0 FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM FTIPDOC WHERE CODICE = 'MIX');
