-- The next provisional number of a numbering series (FNUMDOC.ND_FITTIZIO), drawn inside the
-- caller's transaction. Two rows: the series as found, then the draw: NUMERO the new number,
-- PREFISSO the series prefix without its padding, STATO 0; STATO -2 when no number was drawn
-- (the series row is held by another transaction, or there is no such series). A held row is
-- reported at once, never waited for: its lock conflict is caught here.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE GETNUMDOCFALSE (CODICE VARCHAR(50))
RETURNS (NUMERO INTEGER, PREFISSO VARCHAR(10), STATO INTEGER)
AS
BEGIN
  STATO = -2;
  SELECT ND_FITTIZIO, TRIM(TRAILING FROM COALESCE(ND_PREFISSO, ''))
    FROM FNUMDOC WHERE ND_CODICE = :CODICE
    INTO :NUMERO, :PREFISSO;
  IF (ROW_COUNT > 0) THEN STATO = 0;
  SUSPEND;
  STATO = -2;
  BEGIN
    UPDATE FNUMDOC SET ND_FITTIZIO = COALESCE(ND_FITTIZIO, 0) + 1
      WHERE ND_CODICE = :CODICE
      RETURNING ND_FITTIZIO, TRIM(TRAILING FROM COALESCE(ND_PREFISSO, ''))
      INTO :NUMERO, :PREFISSO;
    IF (ROW_COUNT > 0) THEN STATO = 0;
    WHEN GDSCODE LOCK_CONFLICT, GDSCODE UPDATE_CONFLICT, GDSCODE DEADLOCK DO
      STATO = -2;
  END
  SUSPEND;
END^
SET TERM ; ^
