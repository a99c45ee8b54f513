-- The stock causal "VPR" of the schedule lines' production deposits: what a line produced is
-- loaded into the main warehouse GF-CMP. A causal already there (by code) is kept.
-- Test databases are built without this folder; migration 0128 brings the same rows to older databases.
INSERT INTO TECAU (TE_CODICE_CAUSALE, TE_DESCRI_CAUSALE, TE_TIPO_CAUSALE, TE_FORM, TE_STABILIMENTO, TE_FLAG1, TE_FLAG2, TE_FLAG3, TE_FLAG4, TE_DITTA, TE_DATA_INS, TE_DATA_VAR, TE_OPERATORE)
SELECT 'VPR', 'VERSAMENTO DA PRODUZIONE', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 1, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, 'USER' FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM TECAU WHERE TE_CODICE_CAUSALE = 'VPR');
INSERT INTO TBCAU (TC_CODICE_CAUSALE, TC_SEQUENZA, TC_CODICE_MOV, TC_CODICE_MAG, TC_FLAG1, TC_FLAG2, TC_FLAG3)
SELECT 'VPR', 1, 'CAR', 'GF-CMP', ' ', ' ', ' ' FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM TBCAU WHERE TC_CODICE_CAUSALE = 'VPR');
