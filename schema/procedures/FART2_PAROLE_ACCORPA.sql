-- RIGHE added to the total of PAROLA in FART2_PAROLE_CONTE (made when there is none, gone when it
-- comes to 0). Only for the folds below, in their snapshot transaction: a total another fold has
-- changed since is a conflict, one it has just made a duplicate.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE FART2_PAROLE_TOTALE (PAROLA VARCHAR(40), RIGHE BIGINT)
AS
  DECLARE t BIGINT;
BEGIN
  IF (RIGHE <> 0) THEN
  BEGIN
    UPDATE FART2_PAROLE_CONTE SET RIGHE = RIGHE + :RIGHE WHERE PAROLA = :PAROLA RETURNING RIGHE INTO :t;
    IF (ROW_COUNT = 0) THEN
      INSERT INTO FART2_PAROLE_CONTE (PAROLA, RIGHE) VALUES (:PAROLA, :RIGHE);
    ELSE IF (t = 0) THEN
      DELETE FROM FART2_PAROLE_CONTE WHERE PAROLA = :PAROLA;
  END
END^
SET TERM ; ^

-- The changes of the count of one word or beginning (FART2_PAROLE_VARIAZIONI) folded into its
-- total (FART2_PAROLE_CONTE): each change row read is deleted by its key, and their sum added.
-- Run only in a snapshot transaction of its own, never a writer's (ArticleWordCounts): the rows
-- read and deleted are those committed when it started, a row written since is neither read nor
-- touched, and a row that another fold deleted or holds is a conflict, on which the whole fold is
-- rolled back and the rows are left for later. LETTE and TOLTE, the rows read and deleted, are its
-- caller's check: it commits only when they agree.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE FART2_PAROLE_ACCORPA (PAROLA VARCHAR(40))
RETURNS (LETTE INTEGER, TOLTE INTEGER)
AS
  DECLARE k CHAR(8) CHARACTER SET OCTETS;
  DECLARE r INTEGER;
  DECLARE n BIGINT = 0;
BEGIN
  LETTE = 0;
  TOLTE = 0;
  FOR SELECT RDB$DB_KEY, RIGHE FROM FART2_PAROLE_VARIAZIONI WHERE PAROLA = :PAROLA INTO :k, :r DO
  BEGIN
    LETTE = LETTE + 1;
    n = n + r;
    DELETE FROM FART2_PAROLE_VARIAZIONI WHERE RDB$DB_KEY = :k;
    TOLTE = TOLTE + ROW_COUNT;
  END
  EXECUTE PROCEDURE FART2_PAROLE_TOTALE(:PAROLA, :n);
  SUSPEND;
END^
SET TERM ; ^

-- The first MASSIMO change rows (in the table's order, about the oldest) folded as
-- FART2_PAROLE_ACCORPA folds a word's, in one pass in the order of their words (a word whose
-- rows go past MASSIMO keeps the rest for later): PAROLE folded, the rows LETTE and TOLTE in all,
-- and DIVERSE, the words whose rows read and deleted differ.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE FART2_PAROLE_ACCORPA_PRIME (MASSIMO INTEGER)
RETURNS (PAROLE INTEGER, LETTE INTEGER, TOLTE INTEGER, DIVERSE INTEGER)
AS
  DECLARE k CHAR(8) CHARACTER SET OCTETS;
  DECLARE w VARCHAR(40);
  DECLARE r INTEGER;
  DECLARE cur VARCHAR(40);
  DECLARE n BIGINT = 0;
  DECLARE lw INTEGER = 0;
  DECLARE dw INTEGER = 0;
BEGIN
  PAROLE = 0;
  LETTE = 0;
  TOLTE = 0;
  DIVERSE = 0;
  FOR SELECT K, PAROLA, RIGHE
    FROM (SELECT FIRST (:MASSIMO) RDB$DB_KEY AS K, PAROLA, RIGHE FROM FART2_PAROLE_VARIAZIONI)
    ORDER BY PAROLA INTO :k, :w, :r
  DO
  BEGIN
    IF (cur IS DISTINCT FROM w) THEN
    BEGIN
      IF (cur IS NOT NULL) THEN
      BEGIN
        EXECUTE PROCEDURE FART2_PAROLE_TOTALE(:cur, :n);
        IF (lw <> dw) THEN
          DIVERSE = DIVERSE + 1;
      END
      cur = w;
      n = 0;
      lw = 0;
      dw = 0;
      PAROLE = PAROLE + 1;
    END
    n = n + r;
    lw = lw + 1;
    DELETE FROM FART2_PAROLE_VARIAZIONI WHERE RDB$DB_KEY = :k;
    dw = dw + ROW_COUNT;
    LETTE = LETTE + 1;
    TOLTE = TOLTE + ROW_COUNT;
  END
  IF (cur IS NOT NULL) THEN
  BEGIN
    EXECUTE PROCEDURE FART2_PAROLE_TOTALE(:cur, :n);
    IF (lw <> dw) THEN
      DIVERSE = DIVERSE + 1;
  END
  SUSPEND;
END^
SET TERM ; ^
