-- The exchange system's document types offered to the starter document types (DK_CHAR12 = MENU,
-- TIPOSHORT, TIPOEFF of FTIPDOC): invoices TD01 and TD24 (the editors preselect the one their
-- type names), credit notes TD04. A match the firm set is kept.
UPDATE FDTBKI SET DK_CHAR12 = 'FUFATFV' WHERE DK_CODALF IN ('TD01', 'TD24') AND COALESCE(TRIM(DK_CHAR12), '') = '' AND DK_CODTAB IN (SELECT TK_CODTAB FROM FTTBKI WHERE TK_CODALF = 'TPDOCUMENTO');
UPDATE FDTBKI SET DK_CHAR12 = 'NONOTNC' WHERE DK_CODALF = 'TD04' AND COALESCE(TRIM(DK_CHAR12), '') = '' AND DK_CODTAB IN (SELECT TK_CODTAB FROM FTTBKI WHERE TK_CODALF = 'TPDOCUMENTO');
