-- The word index's rows of each word and of each beginning of one or two characters counted
-- (0183 makes the table): kept from the index's trigger, and filled once for the words already
-- there; the reads of words sought together take a limit of rows.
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

SET TERM ^ ;
CREATE TRIGGER FART2_PAROLE_CONTE_AIUD FOR FART2_PAROLE ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0 AS
BEGIN
  IF (DELETING OR (UPDATING AND OLD.PAROLA IS DISTINCT FROM NEW.PAROLA)) THEN
  BEGIN
    EXECUTE PROCEDURE FART2_PAROLE_CONTA(OLD.PAROLA, -1);
    EXECUTE PROCEDURE FART2_PAROLE_CONTA(' ' || SUBSTRING(OLD.PAROLA FROM 1 FOR 1), -1);
    IF (CHAR_LENGTH(OLD.PAROLA) >= 2) THEN
      EXECUTE PROCEDURE FART2_PAROLE_CONTA(' ' || SUBSTRING(OLD.PAROLA FROM 1 FOR 2), -1);
  END
  IF (INSERTING OR (UPDATING AND OLD.PAROLA IS DISTINCT FROM NEW.PAROLA)) THEN
  BEGIN
    EXECUTE PROCEDURE FART2_PAROLE_CONTA(NEW.PAROLA, 1);
    EXECUTE PROCEDURE FART2_PAROLE_CONTA(' ' || SUBSTRING(NEW.PAROLA FROM 1 FOR 1), 1);
    IF (CHAR_LENGTH(NEW.PAROLA) >= 2) THEN
      EXECUTE PROCEDURE FART2_PAROLE_CONTA(' ' || SUBSTRING(NEW.PAROLA FROM 1 FOR 2), 1);
  END
END^
SET TERM ; ^

INSERT INTO FART2_PAROLE_CONTE (PAROLA, RIGHE)
  SELECT PAROLA, COUNT(*) FROM FART2_PAROLE GROUP BY PAROLA PLAN (FART2_PAROLE NATURAL);
INSERT INTO FART2_PAROLE_CONTE (PAROLA, RIGHE)
  SELECT ' ' || SUBSTRING(PAROLA FROM 1 FOR 1), COUNT(*) FROM FART2_PAROLE
  GROUP BY 1 PLAN (FART2_PAROLE NATURAL);
INSERT INTO FART2_PAROLE_CONTE (PAROLA, RIGHE)
  SELECT ' ' || SUBSTRING(PAROLA FROM 1 FOR 2), COUNT(*) FROM FART2_PAROLE WHERE CHAR_LENGTH(PAROLA) >= 2
  GROUP BY 1 PLAN (FART2_PAROLE NATURAL);

SET TERM ^ ;
CREATE OR ALTER PROCEDURE FART2_INSIEME_ARTICOLI (
  T1 VARCHAR(40), T2 VARCHAR(40), T3 VARCHAR(40),
  V1 VARCHAR(330), V2 VARCHAR(330), V3 VARCHAR(330),
  A1 VARCHAR(41), A2 VARCHAR(41), A3 VARCHAR(41), A4 VARCHAR(41), DA_CODART CHAR(26),
  MASSIMO INTEGER, SCHERMO INTEGER)
RETURNS (CODART CHAR(26), PAROLE VARCHAR(120))
AS
  DECLARE k CHAR(26);
  DECLARE past SMALLINT = 0;
  DECLARE t SMALLINT = 1;
  DECLARE v VARCHAR(331);
  DECLARE w VARCHAR(40);
  DECLARE i INTEGER;
  DECLARE j INTEGER;
  DECLARE fk CHAR(26);
  DECLARE fp VARCHAR(120);
  DECLARE also1 VARCHAR(41);
  DECLARE also2 VARCHAR(41);
  DECLARE also3 VARCHAR(41);
  DECLARE also4 VARCHAR(41);
  DECLARE lette INTEGER = 0;
  DECLARE dati INTEGER = 0;
BEGIN
  k = COALESCE(DA_CODART, '');
  -- A word not asked for is a blank, which every list of words holds.
  also1 = COALESCE(A1, ' ');
  also2 = COALESCE(A2, ' ');
  also3 = COALESCE(A3, ' ');
  also4 = COALESCE(A4, ' ');
  WHILE (1 = 1) DO
  BEGIN
    -- The first article from the key on (past it once one is read) with one of the t-th
    -- beginning's words: the first among its words' first.
    v = DECODE(t, 1, V1, 2, V2, V3) || ' ';
    CODART = NULL;
    i = 1;
    WHILE (i < CHAR_LENGTH(v)) DO
    BEGIN
      j = POSITION(' ', v, i);
      w = SUBSTRING(v FROM i FOR j - i);
      i = j + 1;
      fk = NULL;
      SELECT FIRST 1 CODART, PAROLE FROM FART2_PAROLE
        WHERE PAROLA = :w AND CODART >= :k AND (:past = 0 OR CODART > :k)
        PLAN (FART2_PAROLE ORDER PK_FART2_PAROLE) ORDER BY PAROLA, CODART
        INTO :fk, :fp;
      lette = lette + 1;
      IF (lette > MASSIMO AND dati < SCHERMO) THEN EXCEPTION E_FART2_LETTURA_OLTRE;
      IF (fk IS NOT NULL AND (CODART IS NULL OR fk < CODART)) THEN
      BEGIN
        CODART = fk;
        PAROLE = fp;
      END
    END
    -- None: no further article has them all.
    IF (CODART IS NULL) THEN LEAVE;
    k = CODART;
    past = 1;
    -- Next the first beginning it lacks, from there; if it has them all, the same one.
    IF (POSITION(' ' || T1 IN PAROLE) = 0) THEN t = 1;
    ELSE IF (T2 IS NOT NULL AND POSITION(' ' || T2 IN PAROLE) = 0) THEN t = 2;
    ELSE IF (T3 IS NOT NULL AND POSITION(' ' || T3 IN PAROLE) = 0) THEN t = 3;
    ELSE IF (POSITION(also1 IN PAROLE) > 0 AND POSITION(also2 IN PAROLE) > 0
             AND POSITION(also3 IN PAROLE) > 0 AND POSITION(also4 IN PAROLE) > 0) THEN
    BEGIN
      dati = dati + 1;
      SUSPEND;
    END
  END
END^
SET TERM ; ^
SET TERM ^ ;
CREATE OR ALTER PROCEDURE FART2_INSIEME_DESCRITTI (
  T1 VARCHAR(40), T2 VARCHAR(40), T3 VARCHAR(40),
  V1 VARCHAR(330), V2 VARCHAR(330), V3 VARCHAR(330),
  A1 VARCHAR(41), A2 VARCHAR(41), A3 VARCHAR(41), A4 VARCHAR(41), DA_DESCART CHAR(80),
  MASSIMO INTEGER, SCHERMO INTEGER)
RETURNS (CODART CHAR(26), PAROLE VARCHAR(120), DESCART CHAR(80))
AS
  DECLARE k CHAR(80);
  DECLARE c CHAR(26) = '';
  DECLARE past SMALLINT = 0;
  DECLARE t SMALLINT = 1;
  DECLARE v VARCHAR(331);
  DECLARE w VARCHAR(40);
  DECLARE i INTEGER;
  DECLARE j INTEGER;
  DECLARE fk CHAR(26);
  DECLARE fd CHAR(80);
  DECLARE fp VARCHAR(120);
  DECLARE also1 VARCHAR(41);
  DECLARE also2 VARCHAR(41);
  DECLARE also3 VARCHAR(41);
  DECLARE also4 VARCHAR(41);
  DECLARE lette INTEGER = 0;
  DECLARE dati INTEGER = 0;
BEGIN
  k = COALESCE(DA_DESCART, '');
  -- A word not asked for is a blank, which every list of words holds.
  also1 = COALESCE(A1, ' ');
  also2 = COALESCE(A2, ' ');
  also3 = COALESCE(A3, ' ');
  also4 = COALESCE(A4, ' ');
  WHILE (1 = 1) DO
  BEGIN
    -- The first article from the key (description and code) on, past it once one is read, with
    -- one of the t-th beginning's words: the first among its words' first.
    v = DECODE(t, 1, V1, 2, V2, V3) || ' ';
    CODART = NULL;
    i = 1;
    WHILE (i < CHAR_LENGTH(v)) DO
    BEGIN
      j = POSITION(' ', v, i);
      w = SUBSTRING(v FROM i FOR j - i);
      i = j + 1;
      fk = NULL;
      SELECT FIRST 1 CODART, DESCART, PAROLE FROM FART2_PAROLE
        WHERE PAROLA = :w AND DESCART >= :k AND (:past = 0 OR DESCART > :k OR CODART > :c)
        PLAN (FART2_PAROLE ORDER FART2_PAROLE_DESCART) ORDER BY PAROLA, DESCART, CODART
        INTO :fk, :fd, :fp;
      lette = lette + 1;
      IF (lette > MASSIMO AND dati < SCHERMO) THEN EXCEPTION E_FART2_LETTURA_OLTRE;
      IF (fk IS NOT NULL AND (CODART IS NULL OR fd < DESCART OR (fd = DESCART AND fk < CODART))) THEN
      BEGIN
        CODART = fk;
        DESCART = fd;
        PAROLE = fp;
      END
    END
    -- None: no further article has them all.
    IF (CODART IS NULL) THEN LEAVE;
    k = DESCART;
    c = CODART;
    past = 1;
    -- Next the first beginning it lacks, from there; if it has them all, the same one.
    IF (POSITION(' ' || T1 IN PAROLE) = 0) THEN t = 1;
    ELSE IF (T2 IS NOT NULL AND POSITION(' ' || T2 IN PAROLE) = 0) THEN t = 2;
    ELSE IF (T3 IS NOT NULL AND POSITION(' ' || T3 IN PAROLE) = 0) THEN t = 3;
    ELSE IF (POSITION(also1 IN PAROLE) > 0 AND POSITION(also2 IN PAROLE) > 0
             AND POSITION(also3 IN PAROLE) > 0 AND POSITION(also4 IN PAROLE) > 0) THEN
    BEGIN
      dati = dati + 1;
      SUSPEND;
    END
  END
END^
SET TERM ; ^
