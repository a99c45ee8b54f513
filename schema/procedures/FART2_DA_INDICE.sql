-- Where a read along an index of text begins so as to meet every value that the index orders at
-- or after V. An index orders a value without its trailing blanks, character by character, while
-- a comparison pads it with blanks: a value that goes on past V with (blanks and) a character
-- below the blank ("VITE" + TAB past "VITE") compares below V, though the index orders it after.
-- V up to, and without, its last character above the blank compares at or below every such
-- value; the few keys between it and V are left out by the reads, which compare octets.
SET TERM ^ ;
CREATE OR ALTER FUNCTION FART2_DA_INDICE (V VARCHAR(110)) RETURNS VARCHAR(110)
AS
  DECLARE n INTEGER;
BEGIN
  n = CHAR_LENGTH(COALESCE(V, ''));
  WHILE (n > 0 AND SUBSTRING(V FROM n FOR 1) <= ' ') DO
    n = n - 1;
  IF (n = 0) THEN RETURN '';
  RETURN SUBSTRING(V FROM 1 FOR n - 1);
END^
SET TERM ; ^
