-- The purchase proposal to a supplier (PRA, "Documenti" > "Proposte d'acquisto", shown once the
-- supervisor turns the proposals on) with its own numbering series PRA. A proposal moves no stock
-- and writes no schedule; it is printed to a PDF. Rows already there are kept.
-- Test databases are built without this folder; migration 0124 brings the same rows to older databases.
INSERT INTO FNUMDOC (ND_CODICE, ND_PREFISSO, ND_PROGRESSIVO, ND_FITTIZIO)
SELECT 'PRA', ' ', 0, 0 FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM FNUMDOC WHERE ND_CODICE = 'PRA');
INSERT INTO FTIPDOC (CODICE, DESCRIZIONE, TIPOEFF, TIPOSHORT, TIPOFORM, MENU, MENORD, INCONTO, CF, MOVISCAD, MOVIMAG, CAUSALE, DOCUMENTATO, DOCUMENTA, COLLEGATO, COLLEGATO1, COLLEGATO2, CONTRSOR, IVA, PREZZI, PZDEF, REPORT, TIPOSTAMPA, NIM, UTENTE, DATAREG, NUME, RIGACONAI, AGGIORNAVENDUTO, LEGGEPROD, CQ, CQIN, SEGUEFATTURA, ENTRATA, USCITA, BOLLE, FATTURA, ORDINE, CLAVORO, PREVENTIVO, APERTO, DAPROD, RESO, NOTA, TIPDOC_IVA, GEST_AGE, CONTROPARTITA, FLGINT1, FLGINT2)
SELECT 'PRA', 'PROPOSTA D''ACQUISTO', '', 'PRA', 'PRA', 'PA', 10, '', 'F', 'N', 'N', '', 'N', '', '', '', '', '0', 'S', 'S', 'X', 'PREV', 'P', '', '', CURRENT_TIMESTAMP, 'PRA', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', NULL, 'N', 'N', 2, 0 FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM FTIPDOC WHERE CODICE = 'PRA');
