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
-- total (FART2_PAROLE_CONTE): the change rows are summed, deleted in one statement, and their sum
-- added. Run only in a snapshot transaction of its own, never a writer's (ArticleWordCounts): the
-- rows summed and deleted are those committed when it started, a row written since is neither read
-- nor touched, and a row that another fold deleted or holds is a conflict, on which the whole fold
-- is rolled back and the rows are left for later. LETTE and TOLTE, the rows summed and deleted,
-- are its caller's check: it commits only when they agree.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE FART2_PAROLE_ACCORPA (PAROLA VARCHAR(40))
RETURNS (LETTE INTEGER, TOLTE INTEGER)
AS
  DECLARE n BIGINT;
BEGIN
  SELECT COUNT(*), COALESCE(SUM(RIGHE), 0) FROM FART2_PAROLE_VARIAZIONI WHERE PAROLA = :PAROLA
    INTO :LETTE, :n;
  TOLTE = 0;
  IF (LETTE > 0) THEN
  BEGIN
    DELETE FROM FART2_PAROLE_VARIAZIONI WHERE PAROLA = :PAROLA;
    TOLTE = ROW_COUNT;
  END
  EXECUTE PROCEDURE FART2_PAROLE_TOTALE(:PAROLA, :n);
  SUSPEND;
END^
SET TERM ; ^

-- The words of the first MASSIMO change rows (in the table's order, about the oldest), each folded
-- whole as FART2_PAROLE_ACCORPA folds it: PAROLE folded, the rows LETTE and TOLTE in all, and
-- DIVERSE, the words whose rows summed and deleted differ.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE FART2_PAROLE_ACCORPA_PRIME (MASSIMO INTEGER)
RETURNS (PAROLE INTEGER, LETTE INTEGER, TOLTE INTEGER, DIVERSE INTEGER)
AS
  DECLARE w VARCHAR(40);
  DECLARE l INTEGER;
  DECLARE t INTEGER;
BEGIN
  PAROLE = 0;
  LETTE = 0;
  TOLTE = 0;
  DIVERSE = 0;
  -- Grouped, the first rows are all read before any is deleted.
  FOR SELECT PAROLA FROM (SELECT FIRST (:MASSIMO) PAROLA FROM FART2_PAROLE_VARIAZIONI) GROUP BY PAROLA
    INTO :w
  DO
  BEGIN
    EXECUTE PROCEDURE FART2_PAROLE_ACCORPA(:w) RETURNING_VALUES :l, :t;
    PAROLE = PAROLE + 1;
    LETTE = LETTE + l;
    TOLTE = TOLTE + t;
    IF (l <> t) THEN
      DIVERSE = DIVERSE + 1;
  END
  SUSPEND;
END^
SET TERM ; ^
