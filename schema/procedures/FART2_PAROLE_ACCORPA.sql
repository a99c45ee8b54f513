-- The changes of the count of one word or beginning (FART2_PAROLE_VARIAZIONI) folded into its
-- total (FART2_PAROLE_CONTE): its change rows read, deleted and their sum added (a total that
-- comes to 0 goes). Run only in a snapshot transaction of its own, never a writer's
-- (ArticleWordCounts): the rows read and deleted are those committed when it started, a row
-- written since is neither read nor touched, and a row that another fold deleted or holds is a
-- conflict, on which the whole fold is rolled back and the rows are left for later. LETTE and
-- TOLTE, the rows read and deleted, are its caller's check: it commits only when they agree.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE FART2_PAROLE_ACCORPA (PAROLA VARCHAR(40))
RETURNS (LETTE INTEGER, TOLTE INTEGER)
AS
  DECLARE n BIGINT;
  DECLARE t BIGINT;
BEGIN
  SELECT COUNT(*), COALESCE(SUM(RIGHE), 0) FROM FART2_PAROLE_VARIAZIONI WHERE PAROLA = :PAROLA
    INTO :LETTE, :n;
  TOLTE = 0;
  IF (LETTE > 0) THEN
  BEGIN
    DELETE FROM FART2_PAROLE_VARIAZIONI WHERE PAROLA = :PAROLA;
    TOLTE = ROW_COUNT;
    IF (n <> 0) THEN
    BEGIN
      UPDATE FART2_PAROLE_CONTE SET RIGHE = RIGHE + :n WHERE PAROLA = :PAROLA RETURNING RIGHE INTO :t;
      IF (ROW_COUNT = 0) THEN
        INSERT INTO FART2_PAROLE_CONTE (PAROLA, RIGHE) VALUES (:PAROLA, :n);
      ELSE IF (t = 0) THEN
        DELETE FROM FART2_PAROLE_CONTE WHERE PAROLA = :PAROLA;
    END
  END
  SUSPEND;
END^
SET TERM ; ^

-- The words and beginnings of the first MASSIMO change rows (in the table's order, about the
-- oldest) folded, each as FART2_PAROLE_ACCORPA folds it, in the order of the words (two sweeps
-- at once meet on their first shared word, and one of them goes on): PAROLE folded, the rows
-- LETTE and TOLTE in all, and DIVERSE, the words whose rows read and deleted differ.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE FART2_PAROLE_ACCORPA_PRIME (MASSIMO INTEGER)
RETURNS (PAROLE INTEGER, LETTE INTEGER, TOLTE INTEGER, DIVERSE INTEGER)
AS
  DECLARE w VARCHAR(40);
  DECLARE r INTEGER;
  DECLARE d INTEGER;
BEGIN
  PAROLE = 0;
  LETTE = 0;
  TOLTE = 0;
  DIVERSE = 0;
  FOR SELECT DISTINCT PAROLA FROM (SELECT FIRST (:MASSIMO) PAROLA FROM FART2_PAROLE_VARIAZIONI)
    ORDER BY PAROLA INTO :w
  DO
  BEGIN
    SELECT LETTE, TOLTE FROM FART2_PAROLE_ACCORPA(:w) INTO :r, :d;
    PAROLE = PAROLE + 1;
    LETTE = LETTE + r;
    TOLTE = TOLTE + d;
    IF (r <> d) THEN
      DIVERSE = DIVERSE + 1;
  END
  SUSPEND;
END^
SET TERM ; ^
