-- The articles that hold a word beginning with each of two or three beginnings (T1 ... T3; NULL
-- for none) and every one of up to four further beginnings of words (A1 ... A4, each after a
-- blank; NULL for none), each once with the list of its words, in code order from DA_CODART on
-- (NULL: from the first), or in the order of the descriptions (the code among equal ones) from
-- DA_DESCART on (the articles of that description from DA_CODART on; NULL: all of them), with
-- the description. V1 ... V3 are the words each beginning begins (FART2_VOCABOLI: a word no
-- article holds any more may be among them), separated by a blank.
-- The words' rows are not read one after the other: the first row of one beginning's words from
-- where the list has got to is sought along the index, and when its article lacks another
-- beginning, the first row of that one's words past it, and so on; an article that has them all
-- is the list's next. The words of a search often stand together only in some parts of the
-- list's order (a kind of article with a measure of its own), and the rows between are leapt over
-- in a few seeks, where reading one word's rows reads them all. A read given MASSIMO seeks at
-- most so many rows before it has found SCHERMO articles (a screenful), and then stops with
-- E_FART2_LETTURA_OLTRE: the picker reads the least common word whole instead (NULL: no limit).
-- The order is the index's (a value without its trailing blanks, character by character), which
-- the seeks follow by the octets of the values: each seeks from where the index meets every
-- value at or after the key (FART2_DA_INDICE).
SET TERM ^ ;
CREATE OR ALTER PROCEDURE FART2_INSIEME_ARTICOLI (
  T1 VARCHAR(40), T2 VARCHAR(40), T3 VARCHAR(40),
  V1 VARCHAR(330), V2 VARCHAR(330), V3 VARCHAR(330),
  A1 VARCHAR(41), A2 VARCHAR(41), A3 VARCHAR(41), A4 VARCHAR(41), DA_CODART CHAR(26),
  MASSIMO INTEGER, SCHERMO INTEGER)
RETURNS (CODART CHAR(26), PAROLE VARCHAR(120))
AS
  DECLARE k CHAR(26);
  DECLARE lok VARCHAR(26);
  DECLARE ok VARCHAR(104) CHARACTER SET OCTETS;
  DECLARE oc VARCHAR(104) CHARACTER SET OCTETS;
  DECLARE ofk VARCHAR(104) CHARACTER SET OCTETS;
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
  lok = FART2_DA_INDICE(k);
  ok = CAST(TRIM(TRAILING FROM k) AS VARCHAR(104) CHARACTER SET OCTETS);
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
      SELECT FIRST 1 CODART, PAROLE, CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS)
        FROM FART2_PAROLE
        WHERE PAROLA = :w AND CODART >= :lok
          AND CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) >= :ok
          AND (:past = 0 OR CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) > :ok)
        PLAN (FART2_PAROLE ORDER PK_FART2_PAROLE) ORDER BY PAROLA, CODART
        INTO :fk, :fp, :ofk;
      lette = lette + 1;
      IF (lette > MASSIMO AND dati < SCHERMO) THEN EXCEPTION E_FART2_LETTURA_OLTRE;
      IF (fk IS NOT NULL AND (CODART IS NULL OR ofk < oc)) THEN
      BEGIN
        CODART = fk;
        PAROLE = fp;
        oc = ofk;
      END
    END
    -- None: no further article has them all.
    IF (CODART IS NULL) THEN LEAVE;
    k = CODART;
    lok = FART2_DA_INDICE(k);
    ok = oc;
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
  DA_CODART CHAR(26), MASSIMO INTEGER, SCHERMO INTEGER)
RETURNS (CODART CHAR(26), PAROLE VARCHAR(120), DESCART CHAR(80))
AS
  DECLARE k CHAR(80);
  DECLARE c CHAR(26) = '';
  DECLARE lok VARCHAR(80);
  DECLARE ok VARCHAR(320) CHARACTER SET OCTETS;
  DECLARE oc VARCHAR(104) CHARACTER SET OCTETS;
  DECLARE od VARCHAR(320) CHARACTER SET OCTETS;
  DECLARE ofd VARCHAR(320) CHARACTER SET OCTETS;
  DECLARE ofk VARCHAR(104) CHARACTER SET OCTETS;
  DECLARE oc2 VARCHAR(104) CHARACTER SET OCTETS;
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
  c = COALESCE(DA_CODART, '');
  lok = FART2_DA_INDICE(k);
  ok = CAST(TRIM(TRAILING FROM k) AS VARCHAR(320) CHARACTER SET OCTETS);
  oc = CAST(TRIM(TRAILING FROM c) AS VARCHAR(104) CHARACTER SET OCTETS);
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
      SELECT FIRST 1 CODART, DESCART, PAROLE,
          CAST(TRIM(TRAILING FROM DESCART) AS VARCHAR(320) CHARACTER SET OCTETS),
          CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS)
        FROM FART2_PAROLE
        WHERE PAROLA = :w AND DESCART >= :lok
          AND (CAST(TRIM(TRAILING FROM DESCART) AS VARCHAR(320) CHARACTER SET OCTETS) > :ok
               OR (CAST(TRIM(TRAILING FROM DESCART) AS VARCHAR(320) CHARACTER SET OCTETS) = :ok
                   AND (CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) > :oc
                        OR (:past = 0 AND CODART = :c))))
        PLAN (FART2_PAROLE ORDER FART2_PAROLE_DESCART) ORDER BY PAROLA, DESCART, CODART
        INTO :fk, :fd, :fp, :ofd, :ofk;
      lette = lette + 1;
      IF (lette > MASSIMO AND dati < SCHERMO) THEN EXCEPTION E_FART2_LETTURA_OLTRE;
      IF (fk IS NOT NULL AND (CODART IS NULL OR ofd < od OR (ofd = od AND ofk < oc2))) THEN
      BEGIN
        CODART = fk;
        DESCART = fd;
        PAROLE = fp;
        od = ofd;
        oc2 = ofk;
      END
    END
    -- None: no further article has them all.
    IF (CODART IS NULL) THEN LEAVE;
    k = DESCART;
    c = CODART;
    lok = FART2_DA_INDICE(k);
    ok = od;
    oc = oc2;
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
