-- RIGHE rows of the word index added (or, negative, taken) for the word PAROLA in
-- FART2_PAROLE_CONTE: its rows are folded into the first, which takes the change. A row another
-- transaction holds is not waited for: the change goes in a row of its own.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE FART2_PAROLE_CONTA (PAROLA VARCHAR(40), RIGHE INTEGER)
AS
  DECLARE n INTEGER;
  DECLARE r INTEGER;
  DECLARE k CHAR(8) CHARACTER SET OCTETS;
  DECLARE kept CHAR(8) CHARACTER SET OCTETS;
BEGIN
  BEGIN
    n = RIGHE;
    FOR SELECT RDB$DB_KEY AS K, RIGHE FROM FART2_PAROLE_CONTE WHERE PAROLA = :PAROLA INTO :k, :r AS CURSOR c DO
    BEGIN
      IF (kept IS NULL) THEN
        kept = k;
      ELSE
      BEGIN
        n = n + r;
        DELETE FROM FART2_PAROLE_CONTE WHERE CURRENT OF c;
      END
    END
    IF (kept IS NULL) THEN
      INSERT INTO FART2_PAROLE_CONTE (PAROLA, RIGHE) VALUES (:PAROLA, :n);
    ELSE
      UPDATE FART2_PAROLE_CONTE SET RIGHE = RIGHE + :n WHERE RDB$DB_KEY = :kept;
    -- What the block did is undone before this: the change alone goes in a row of its own.
    WHEN GDSCODE lock_conflict, GDSCODE update_conflict, GDSCODE deadlock DO
      INSERT INTO FART2_PAROLE_CONTE (PAROLA, RIGHE) VALUES (:PAROLA, :RIGHE);
  END
END^
SET TERM ; ^
