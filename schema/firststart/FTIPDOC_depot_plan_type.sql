-- The monthly depot supply plan (ACW, "Magazzino" > "Pianifica Mensile ", shown once the
-- supervisor turns the depots on) with its own numbering series PIANM. A plan moves no stock,
-- writes no schedule and stays out of the document menus. Rows already there are kept.
-- Test databases are built without this folder; migration 0125 brings the same rows to older databases.
INSERT INTO FNUMDOC (ND_CODICE, ND_PREFISSO, ND_PROGRESSIVO, ND_FITTIZIO)
SELECT 'PIANM', 'PM', 0, 0 FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM FNUMDOC WHERE ND_CODICE = 'PIANM');
INSERT INTO FTIPDOC (CODICE, DESCRIZIONE, TIPOEFF, TIPOSHORT, TIPOFORM, MENU, MENORD, INCONTO, CF, MOVISCAD, MOVIMAG, CAUSALE, DOCUMENTATO, DOCUMENTA, COLLEGATO, COLLEGATO1, COLLEGATO2, CONTRSOR, IVA, PREZZI, PZDEF, REPORT, TIPOSTAMPA, NIM, UTENTE, DATAREG, NUME, RIGACONAI, AGGIORNAVENDUTO, LEGGEPROD, CQ, CQIN, SEGUEFATTURA, ENTRATA, USCITA, BOLLE, FATTURA, ORDINE, CLAVORO, PREVENTIVO, APERTO, DAPROD, RESO, NOTA, TIPDOC_IVA, GEST_AGE, CONTROPARTITA, FLGINT1, FLGINT2)
SELECT 'ACW', 'PIANIFICA MENSILE DEPOSITI', '', 'ACW', 'ACW', 'XX', 90, '', 'C', 'N', 'N', '', 'N', '', '', '', '', '0', 'N', 'N', 'X', '', 'P', '', '', CURRENT_TIMESTAMP, 'PIANM', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', NULL, 'N', 'N', 2, 0 FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM FTIPDOC WHERE CODICE = 'ACW');
