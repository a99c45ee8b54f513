-- The customer quote (PRV, "Documenti" > "Preventivi" > "Generazione preventivo", shown once the
-- supervisor turns the quotes on) with its own numbering series PREV. A quote moves no stock and
-- writes no schedule; it is printed to a PDF. Rows already there are kept.
-- Test databases are built without this folder; migration 0117 brings the same rows to older databases.
INSERT INTO FNUMDOC (ND_CODICE, ND_PREFISSO, ND_PROGRESSIVO, ND_FITTIZIO)
SELECT 'PREV', ' ', 0, 0 FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM FNUMDOC WHERE ND_CODICE = 'PREV');
INSERT INTO FTIPDOC (CODICE, DESCRIZIONE, TIPOEFF, TIPOSHORT, TIPOFORM, MENU, MENORD, INCONTO, CF, MOVISCAD, MOVIMAG, CAUSALE, DOCUMENTATO, DOCUMENTA, COLLEGATO, COLLEGATO1, COLLEGATO2, CONTRSOR, IVA, PREZZI, PZDEF, REPORT, TIPOSTAMPA, NIM, UTENTE, DATAREG, NUME, RIGACONAI, AGGIORNAVENDUTO, LEGGEPROD, CQ, CQIN, SEGUEFATTURA, ENTRATA, USCITA, BOLLE, FATTURA, ORDINE, CLAVORO, PREVENTIVO, APERTO, DAPROD, RESO, NOTA, TIPDOC_IVA, GEST_AGE, CONTROPARTITA, FLGINT1, FLGINT2)
SELECT 'PRV', 'PREVENTIVO', '', 'PRV', 'PRV', 'PR', 10, '', 'C', 'N', 'N', '', 'N', '', '', '', '', '0', 'S', 'S', 'X', 'PREV', 'P', '', '', CURRENT_TIMESTAMP, 'PREV', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'S', 'N', 'N', 'N', 'N', NULL, 'N', 'N', 2, 0 FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM FTIPDOC WHERE CODICE = 'PRV');
