-- The next provisional number of a numbering series, drawn inside the caller's transaction.
-- The counter lives in FNUMDOC_FSV, not on the FNUMDOC row: a definitive number drawn by a save
-- holds that row until the save ends, and a provisional draw never waits for it. Two rows: the
-- series as found, then the draw: NUMERO the new number, PREFISSO the series prefix without its
-- padding, STATO 0; STATO -2 when no number was drawn (the counter is held by another
-- transaction, or there is no such series). A held counter is reported at once, never waited
-- for: its lock conflict is caught here.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE GETNUMDOCFALSE (CODICE VARCHAR(50))
RETURNS (NUMERO INTEGER, PREFISSO VARCHAR(10), STATO INTEGER)
AS
DECLARE VARIABLE V_SERIE INTEGER;
BEGIN
  STATO = -2;
  V_SERIE = 0;
  SELECT COALESCE(F.NF_FITTIZIO, N.ND_FITTIZIO, 0), TRIM(TRAILING FROM COALESCE(N.ND_PREFISSO, ''))
    FROM FNUMDOC N LEFT JOIN FNUMDOC_FSV F ON F.NF_CODICE = N.ND_CODICE
    WHERE N.ND_CODICE = :CODICE
    INTO :NUMERO, :PREFISSO;
  IF (ROW_COUNT > 0) THEN
  BEGIN
    STATO = 0;
    V_SERIE = 1;
  END
  SUSPEND;
  STATO = -2;
  IF (V_SERIE = 1) THEN
  BEGIN
    UPDATE FNUMDOC_FSV SET NF_FITTIZIO = NF_FITTIZIO + 1
      WHERE NF_CODICE = :CODICE
      RETURNING NF_FITTIZIO INTO :NUMERO;
    -- The first draw of a series goes on from the counter of its row.
    IF (ROW_COUNT = 0) THEN
      INSERT INTO FNUMDOC_FSV (NF_CODICE, NF_FITTIZIO) VALUES (:CODICE, :NUMERO + 1)
        RETURNING NF_FITTIZIO INTO :NUMERO;
    STATO = 0;
    WHEN GDSCODE LOCK_CONFLICT, GDSCODE UPDATE_CONFLICT, GDSCODE DEADLOCK, GDSCODE UNIQUE_KEY_VIOLATION DO
      STATO = -2;
  END
  SUSPEND;
END^
SET TERM ; ^
