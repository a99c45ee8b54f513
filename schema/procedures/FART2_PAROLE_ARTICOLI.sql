-- The articles that hold any of up to eight words (W1 ... W8, the others NULL) and every one of
-- up to four further beginnings of words (A1 ... A4, each after a blank: ' M8'; NULL for none),
-- each once with the list of its words (FART2_PAROLE.PAROLE), in code order from DA_CODART on
-- (NULL: from the first). Each word's rows are read along the index in code order and merged,
-- the further words checked on each: a caller that wants the first rows reads about as many of
-- the index as the words' articles hold them, whatever their number in all. The article picker
-- asks it for the words a beginning typed begins (FART2_VOCABOLI). Past MASSIMO articles read
-- (NULL: no limit) before SCHERMO are found (a screenful), the read stops with
-- E_FART2_LETTURA_OLTRE.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE FART2_PAROLE_ARTICOLI (
  W1 VARCHAR(40), W2 VARCHAR(40), W3 VARCHAR(40), W4 VARCHAR(40),
  W5 VARCHAR(40), W6 VARCHAR(40), W7 VARCHAR(40), W8 VARCHAR(40),
  A1 VARCHAR(41), A2 VARCHAR(41), A3 VARCHAR(41), A4 VARCHAR(41), DA_CODART CHAR(26),
  MASSIMO INTEGER, SCHERMO INTEGER)
RETURNS (CODART CHAR(26), PAROLE VARCHAR(120))
AS
  DECLARE da CHAR(26);
  DECLARE also1 VARCHAR(41);
  DECLARE also2 VARCHAR(41);
  DECLARE also3 VARCHAR(41);
  DECLARE also4 VARCHAR(41);
  DECLARE lette INTEGER = 0;
  DECLARE dati INTEGER = 0;
  DECLARE k1 CHAR(26);
  DECLARE p1 VARCHAR(120);
  DECLARE k2 CHAR(26);
  DECLARE p2 VARCHAR(120);
  DECLARE k3 CHAR(26);
  DECLARE p3 VARCHAR(120);
  DECLARE k4 CHAR(26);
  DECLARE p4 VARCHAR(120);
  DECLARE k5 CHAR(26);
  DECLARE p5 VARCHAR(120);
  DECLARE k6 CHAR(26);
  DECLARE p6 VARCHAR(120);
  DECLARE k7 CHAR(26);
  DECLARE p7 VARCHAR(120);
  DECLARE k8 CHAR(26);
  DECLARE p8 VARCHAR(120);
  DECLARE c1 CURSOR FOR (SELECT CODART, PAROLE FROM FART2_PAROLE WHERE PAROLA = :W1 AND CODART >= :da
    PLAN (FART2_PAROLE ORDER PK_FART2_PAROLE) ORDER BY PAROLA, CODART);
  DECLARE c2 CURSOR FOR (SELECT CODART, PAROLE FROM FART2_PAROLE WHERE PAROLA = :W2 AND CODART >= :da
    PLAN (FART2_PAROLE ORDER PK_FART2_PAROLE) ORDER BY PAROLA, CODART);
  DECLARE c3 CURSOR FOR (SELECT CODART, PAROLE FROM FART2_PAROLE WHERE PAROLA = :W3 AND CODART >= :da
    PLAN (FART2_PAROLE ORDER PK_FART2_PAROLE) ORDER BY PAROLA, CODART);
  DECLARE c4 CURSOR FOR (SELECT CODART, PAROLE FROM FART2_PAROLE WHERE PAROLA = :W4 AND CODART >= :da
    PLAN (FART2_PAROLE ORDER PK_FART2_PAROLE) ORDER BY PAROLA, CODART);
  DECLARE c5 CURSOR FOR (SELECT CODART, PAROLE FROM FART2_PAROLE WHERE PAROLA = :W5 AND CODART >= :da
    PLAN (FART2_PAROLE ORDER PK_FART2_PAROLE) ORDER BY PAROLA, CODART);
  DECLARE c6 CURSOR FOR (SELECT CODART, PAROLE FROM FART2_PAROLE WHERE PAROLA = :W6 AND CODART >= :da
    PLAN (FART2_PAROLE ORDER PK_FART2_PAROLE) ORDER BY PAROLA, CODART);
  DECLARE c7 CURSOR FOR (SELECT CODART, PAROLE FROM FART2_PAROLE WHERE PAROLA = :W7 AND CODART >= :da
    PLAN (FART2_PAROLE ORDER PK_FART2_PAROLE) ORDER BY PAROLA, CODART);
  DECLARE c8 CURSOR FOR (SELECT CODART, PAROLE FROM FART2_PAROLE WHERE PAROLA = :W8 AND CODART >= :da
    PLAN (FART2_PAROLE ORDER PK_FART2_PAROLE) ORDER BY PAROLA, CODART);
BEGIN
  da = COALESCE(DA_CODART, '');
  -- A word not asked for is a blank, which every list of words holds.
  also1 = COALESCE(A1, ' ');
  also2 = COALESCE(A2, ' ');
  also3 = COALESCE(A3, ' ');
  also4 = COALESCE(A4, ' ');
  OPEN c1;
  FETCH c1 INTO :k1, :p1;
  IF (ROW_COUNT = 0) THEN k1 = NULL;
  OPEN c2;
  FETCH c2 INTO :k2, :p2;
  IF (ROW_COUNT = 0) THEN k2 = NULL;
  OPEN c3;
  FETCH c3 INTO :k3, :p3;
  IF (ROW_COUNT = 0) THEN k3 = NULL;
  OPEN c4;
  FETCH c4 INTO :k4, :p4;
  IF (ROW_COUNT = 0) THEN k4 = NULL;
  OPEN c5;
  FETCH c5 INTO :k5, :p5;
  IF (ROW_COUNT = 0) THEN k5 = NULL;
  OPEN c6;
  FETCH c6 INTO :k6, :p6;
  IF (ROW_COUNT = 0) THEN k6 = NULL;
  OPEN c7;
  FETCH c7 INTO :k7, :p7;
  IF (ROW_COUNT = 0) THEN k7 = NULL;
  OPEN c8;
  FETCH c8 INTO :k8, :p8;
  IF (ROW_COUNT = 0) THEN k8 = NULL;
  WHILE (1 = 1) DO
  BEGIN
    -- The smallest code of the words' next rows.
    CODART = NULL;
    IF (k1 IS NOT NULL AND (CODART IS NULL OR k1 < CODART)) THEN
    BEGIN
      CODART = k1;
      PAROLE = p1;
    END
    IF (k2 IS NOT NULL AND (CODART IS NULL OR k2 < CODART)) THEN
    BEGIN
      CODART = k2;
      PAROLE = p2;
    END
    IF (k3 IS NOT NULL AND (CODART IS NULL OR k3 < CODART)) THEN
    BEGIN
      CODART = k3;
      PAROLE = p3;
    END
    IF (k4 IS NOT NULL AND (CODART IS NULL OR k4 < CODART)) THEN
    BEGIN
      CODART = k4;
      PAROLE = p4;
    END
    IF (k5 IS NOT NULL AND (CODART IS NULL OR k5 < CODART)) THEN
    BEGIN
      CODART = k5;
      PAROLE = p5;
    END
    IF (k6 IS NOT NULL AND (CODART IS NULL OR k6 < CODART)) THEN
    BEGIN
      CODART = k6;
      PAROLE = p6;
    END
    IF (k7 IS NOT NULL AND (CODART IS NULL OR k7 < CODART)) THEN
    BEGIN
      CODART = k7;
      PAROLE = p7;
    END
    IF (k8 IS NOT NULL AND (CODART IS NULL OR k8 < CODART)) THEN
    BEGIN
      CODART = k8;
      PAROLE = p8;
    END
    IF (CODART IS NULL) THEN LEAVE;
    -- The further words are checked here, where the rows read are counted.
    lette = lette + 1;
    IF (lette > MASSIMO AND dati < SCHERMO) THEN EXCEPTION E_FART2_LETTURA_OLTRE;
    IF (POSITION(also1 IN PAROLE) > 0 AND POSITION(also2 IN PAROLE) > 0
        AND POSITION(also3 IN PAROLE) > 0 AND POSITION(also4 IN PAROLE) > 0) THEN
    BEGIN
      dati = dati + 1;
      SUSPEND;
    END
    -- Past it in every word that has it (an article with two of the words comes once).
    IF (k1 = CODART) THEN
    BEGIN
      FETCH c1 INTO :k1, :p1;
      IF (ROW_COUNT = 0) THEN k1 = NULL;
    END
    IF (k2 = CODART) THEN
    BEGIN
      FETCH c2 INTO :k2, :p2;
      IF (ROW_COUNT = 0) THEN k2 = NULL;
    END
    IF (k3 = CODART) THEN
    BEGIN
      FETCH c3 INTO :k3, :p3;
      IF (ROW_COUNT = 0) THEN k3 = NULL;
    END
    IF (k4 = CODART) THEN
    BEGIN
      FETCH c4 INTO :k4, :p4;
      IF (ROW_COUNT = 0) THEN k4 = NULL;
    END
    IF (k5 = CODART) THEN
    BEGIN
      FETCH c5 INTO :k5, :p5;
      IF (ROW_COUNT = 0) THEN k5 = NULL;
    END
    IF (k6 = CODART) THEN
    BEGIN
      FETCH c6 INTO :k6, :p6;
      IF (ROW_COUNT = 0) THEN k6 = NULL;
    END
    IF (k7 = CODART) THEN
    BEGIN
      FETCH c7 INTO :k7, :p7;
      IF (ROW_COUNT = 0) THEN k7 = NULL;
    END
    IF (k8 = CODART) THEN
    BEGIN
      FETCH c8 INTO :k8, :p8;
      IF (ROW_COUNT = 0) THEN k8 = NULL;
    END
  END
  CLOSE c1;
  CLOSE c2;
  CLOSE c3;
  CLOSE c4;
  CLOSE c5;
  CLOSE c6;
  CLOSE c7;
  CLOSE c8;
END^
SET TERM ; ^
