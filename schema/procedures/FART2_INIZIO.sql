-- The articles that hold a word beginning with INIZIO (two characters or more, the beginning of
-- any number of words) and every one of up to four further beginnings of words (A1 ... A4, each
-- after a blank; NULL for none), each once with the list of its words, in code order from
-- DA_CODART on (NULL: from the first), or in the order of the descriptions (the code among equal
-- ones) from DA_DESCART on (the articles of that description from DA_CODART on), with the
-- description, and the rows of the index read so far (LETTE:
-- how small a part of them the beginning's own are). The rows of every word that begins with the
-- same two characters are read along an index by those two characters and a '/', then the code
-- (or the description, a character 0 and the code), each without its trailing blanks, so that
-- the index orders them as those of FART2 do (a value before the values that go on past it), and
-- the read ends where the two characters end: the start is the one bound the engine reads the
-- index from (with the two characters as a second bound it reads from their first row); it
-- begins where the index meets every key at or after it (FART2_DA_INDICE), and the keys before
-- are left out by their octets. The article picker reads so a beginning of more
-- words than its merged reads take (FART2_PAROLE_ARTICOLI), when they are not few and its first
-- rows hold the other words. Past MASSIMO rows read (NULL: no limit), a read that has not found
-- SCHERMO articles (a screenful) stops with E_FART2_LETTURA_OLTRE, and one given no SCHERMO (a
-- probe of its first rows) ends with a row whose CODART is NULL.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE FART2_INIZIO_ARTICOLI (
  INIZIO VARCHAR(40), A1 VARCHAR(41), A2 VARCHAR(41), A3 VARCHAR(41), A4 VARCHAR(41),
  DA_CODART CHAR(26), MASSIMO INTEGER, SCHERMO INTEGER)
RETURNS (CODART CHAR(26), PAROLE VARCHAR(120), LETTE INTEGER)
AS
  DECLARE two VARCHAR(3);
  DECLARE da VARCHAR(29);
  DECLARE lo VARCHAR(29);
  DECLARE oda VARCHAR(116) CHARACTER SET OCTETS;
  DECLARE k VARCHAR(29);
  DECLARE w VARCHAR(40);
  DECLARE last CHAR(26);
  DECLARE also1 VARCHAR(41);
  DECLARE also2 VARCHAR(41);
  DECLARE also3 VARCHAR(41);
  DECLARE also4 VARCHAR(41);
  DECLARE dati INTEGER = 0;
BEGIN
  two = SUBSTRING(INIZIO FROM 1 FOR 2) || '/';
  da = two || COALESCE(TRIM(TRAILING FROM DA_CODART), '');
  lo = FART2_DA_INDICE(da);
  oda = CAST(da AS VARCHAR(116) CHARACTER SET OCTETS);
  -- A word not asked for is a blank, which every list of words holds.
  also1 = COALESCE(A1, ' ');
  also2 = COALESCE(A2, ' ');
  also3 = COALESCE(A3, ' ');
  also4 = COALESCE(A4, ' ');
  LETTE = 0;
  -- From the start on (the one bound the index is read from), as far as the key begins with the
  -- two characters.
  FOR SELECT SUBSTRING(PAROLA FROM 1 FOR 2) || '/' || TRIM(TRAILING FROM CODART), PAROLA, CODART, PAROLE
    FROM FART2_PAROLE
    WHERE SUBSTRING(PAROLA FROM 1 FOR 2) || '/' || TRIM(TRAILING FROM CODART) >= :lo
      AND CAST(SUBSTRING(PAROLA FROM 1 FOR 2) || '/' || TRIM(TRAILING FROM CODART)
               AS VARCHAR(116) CHARACTER SET OCTETS) >= :oda
    PLAN (FART2_PAROLE ORDER FART2_PAROLE_DUE_CODART)
    ORDER BY SUBSTRING(PAROLA FROM 1 FOR 2) || '/' || TRIM(TRAILING FROM CODART)
    INTO :k, :w, :CODART, :PAROLE
  DO
  BEGIN
    IF (k NOT STARTING WITH two) THEN LEAVE;
    LETTE = LETTE + 1;
    IF (LETTE > MASSIMO) THEN
    BEGIN
      -- Past the limit: a read of the list stops short of its screenful, a probe ends with a
      -- row without an article.
      IF (dati < SCHERMO) THEN EXCEPTION E_FART2_LETTURA_OLTRE;
      IF (SCHERMO IS NULL) THEN
      BEGIN
        CODART = NULL;
        PAROLE = NULL;
        SUSPEND;
        LEAVE;
      END
    END
    -- An article with two of the words comes once: its rows are next to each other.
    IF (w STARTING WITH INIZIO AND POSITION(also1 IN PAROLE) > 0 AND POSITION(also2 IN PAROLE) > 0
        AND POSITION(also3 IN PAROLE) > 0 AND POSITION(also4 IN PAROLE) > 0
        AND CODART IS DISTINCT FROM last) THEN
    BEGIN
      last = CODART;
      dati = dati + 1;
      SUSPEND;
    END
  END
END^
SET TERM ; ^
SET TERM ^ ;
CREATE OR ALTER PROCEDURE FART2_INIZIO_DESCRITTI (
  INIZIO VARCHAR(40), A1 VARCHAR(41), A2 VARCHAR(41), A3 VARCHAR(41), A4 VARCHAR(41),
  DA_DESCART CHAR(80), DA_CODART CHAR(26), MASSIMO INTEGER, SCHERMO INTEGER)
RETURNS (CODART CHAR(26), PAROLE VARCHAR(120), DESCART CHAR(80), LETTE INTEGER)
AS
  DECLARE two VARCHAR(3);
  DECLARE da VARCHAR(110);
  DECLARE lo VARCHAR(110);
  DECLARE oda VARCHAR(440) CHARACTER SET OCTETS;
  DECLARE k VARCHAR(110);
  DECLARE w VARCHAR(40);
  DECLARE last CHAR(26);
  DECLARE also1 VARCHAR(41);
  DECLARE also2 VARCHAR(41);
  DECLARE also3 VARCHAR(41);
  DECLARE also4 VARCHAR(41);
  DECLARE dati INTEGER = 0;
BEGIN
  two = SUBSTRING(INIZIO FROM 1 FOR 2) || '/';
  da = two || COALESCE(TRIM(TRAILING FROM DA_DESCART)
                       || COALESCE(ASCII_CHAR(0) || TRIM(TRAILING FROM DA_CODART), ''), '');
  lo = FART2_DA_INDICE(da);
  oda = CAST(da AS VARCHAR(440) CHARACTER SET OCTETS);
  -- A word not asked for is a blank, which every list of words holds.
  also1 = COALESCE(A1, ' ');
  also2 = COALESCE(A2, ' ');
  also3 = COALESCE(A3, ' ');
  also4 = COALESCE(A4, ' ');
  LETTE = 0;
  -- From the start on (the one bound the index is read from), as far as the key begins with the
  -- two characters.
  FOR SELECT SUBSTRING(PAROLA FROM 1 FOR 2) || '/' || TRIM(TRAILING FROM DESCART) || ASCII_CHAR(0)
      || TRIM(TRAILING FROM CODART), PAROLA, CODART, PAROLE, DESCART
    FROM FART2_PAROLE
    WHERE SUBSTRING(PAROLA FROM 1 FOR 2) || '/' || TRIM(TRAILING FROM DESCART) || ASCII_CHAR(0)
      || TRIM(TRAILING FROM CODART) >= :lo
      AND CAST(SUBSTRING(PAROLA FROM 1 FOR 2) || '/' || TRIM(TRAILING FROM DESCART) || ASCII_CHAR(0)
               || TRIM(TRAILING FROM CODART) AS VARCHAR(440) CHARACTER SET OCTETS) >= :oda
    PLAN (FART2_PAROLE ORDER FART2_PAROLE_DUE_DESCART)
    ORDER BY SUBSTRING(PAROLA FROM 1 FOR 2) || '/' || TRIM(TRAILING FROM DESCART) || ASCII_CHAR(0)
      || TRIM(TRAILING FROM CODART)
    INTO :k, :w, :CODART, :PAROLE, :DESCART
  DO
  BEGIN
    IF (k NOT STARTING WITH two) THEN LEAVE;
    LETTE = LETTE + 1;
    IF (LETTE > MASSIMO) THEN
    BEGIN
      -- Past the limit: a read of the list stops short of its screenful, a probe ends with a
      -- row without an article.
      IF (dati < SCHERMO) THEN EXCEPTION E_FART2_LETTURA_OLTRE;
      IF (SCHERMO IS NULL) THEN
      BEGIN
        CODART = NULL;
        PAROLE = NULL;
        SUSPEND;
        LEAVE;
      END
    END
    -- An article with two of the words comes once: its rows are next to each other.
    IF (w STARTING WITH INIZIO AND POSITION(also1 IN PAROLE) > 0 AND POSITION(also2 IN PAROLE) > 0
        AND POSITION(also3 IN PAROLE) > 0 AND POSITION(also4 IN PAROLE) > 0
        AND CODART IS DISTINCT FROM last) THEN
    BEGIN
      last = CODART;
      dati = dati + 1;
      SUSPEND;
    END
  END
END^
SET TERM ; ^
