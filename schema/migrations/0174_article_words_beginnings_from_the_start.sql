-- The reads of a beginning of many words (FART2_INIZIO_ARTICOLI, FART2_INIZIO_DESCRITTI) read the
-- index from where the list begins, not from the first row of the beginning's two characters, stop
-- where those end, and tell the rows of the index read so far (LETTE).
SET TERM ^ ;
CREATE OR ALTER PROCEDURE FART2_INIZIO_ARTICOLI (
  INIZIO VARCHAR(40), A1 VARCHAR(41), A2 VARCHAR(41), A3 VARCHAR(41), A4 VARCHAR(41),
  DA_CODART CHAR(26))
RETURNS (CODART CHAR(26), PAROLE VARCHAR(120), LETTE INTEGER)
AS
  DECLARE two VARCHAR(2);
  DECLARE da VARCHAR(28);
  DECLARE k VARCHAR(28);
  DECLARE w VARCHAR(40);
  DECLARE last CHAR(26);
  DECLARE also1 VARCHAR(41);
  DECLARE also2 VARCHAR(41);
  DECLARE also3 VARCHAR(41);
  DECLARE also4 VARCHAR(41);
BEGIN
  two = SUBSTRING(INIZIO FROM 1 FOR 2);
  da = two || COALESCE(DA_CODART, '');
  -- A word not asked for is a blank, which every list of words holds.
  also1 = COALESCE(A1, ' ');
  also2 = COALESCE(A2, ' ');
  also3 = COALESCE(A3, ' ');
  also4 = COALESCE(A4, ' ');
  LETTE = 0;
  -- From the start on (the one bound the index is read from), as far as the key begins with the
  -- two characters.
  FOR SELECT SUBSTRING(PAROLA FROM 1 FOR 2) || CODART, PAROLA, CODART, PAROLE FROM FART2_PAROLE
    WHERE SUBSTRING(PAROLA FROM 1 FOR 2) || CODART >= :da
    PLAN (FART2_PAROLE ORDER FART2_PAROLE_INIZIO_CODART)
    ORDER BY SUBSTRING(PAROLA FROM 1 FOR 2) || CODART
    INTO :k, :w, :CODART, :PAROLE
  DO
  BEGIN
    IF (k NOT STARTING WITH two) THEN LEAVE;
    LETTE = LETTE + 1;
    -- An article with two of the words comes once: its rows are next to each other.
    IF (w STARTING WITH INIZIO AND POSITION(also1 IN PAROLE) > 0 AND POSITION(also2 IN PAROLE) > 0
        AND POSITION(also3 IN PAROLE) > 0 AND POSITION(also4 IN PAROLE) > 0
        AND CODART IS DISTINCT FROM last) THEN
    BEGIN
      last = CODART;
      SUSPEND;
    END
  END
END^
SET TERM ; ^
SET TERM ^ ;
CREATE OR ALTER PROCEDURE FART2_INIZIO_DESCRITTI (
  INIZIO VARCHAR(40), A1 VARCHAR(41), A2 VARCHAR(41), A3 VARCHAR(41), A4 VARCHAR(41),
  DA_DESCART CHAR(80))
RETURNS (CODART CHAR(26), PAROLE VARCHAR(120), DESCART CHAR(80), LETTE INTEGER)
AS
  DECLARE two VARCHAR(2);
  DECLARE da VARCHAR(82);
  DECLARE k VARCHAR(108);
  DECLARE w VARCHAR(40);
  DECLARE last CHAR(26);
  DECLARE also1 VARCHAR(41);
  DECLARE also2 VARCHAR(41);
  DECLARE also3 VARCHAR(41);
  DECLARE also4 VARCHAR(41);
BEGIN
  two = SUBSTRING(INIZIO FROM 1 FOR 2);
  da = two || COALESCE(DA_DESCART, '');
  -- A word not asked for is a blank, which every list of words holds.
  also1 = COALESCE(A1, ' ');
  also2 = COALESCE(A2, ' ');
  also3 = COALESCE(A3, ' ');
  also4 = COALESCE(A4, ' ');
  LETTE = 0;
  -- From the start on (the one bound the index is read from), as far as the key begins with the
  -- two characters.
  FOR SELECT SUBSTRING(PAROLA FROM 1 FOR 2) || DESCART || CODART, PAROLA, CODART, PAROLE, DESCART
    FROM FART2_PAROLE
    WHERE SUBSTRING(PAROLA FROM 1 FOR 2) || DESCART || CODART >= :da
    PLAN (FART2_PAROLE ORDER FART2_PAROLE_INIZIO_DESCART)
    ORDER BY SUBSTRING(PAROLA FROM 1 FOR 2) || DESCART || CODART
    INTO :k, :w, :CODART, :PAROLE, :DESCART
  DO
  BEGIN
    IF (k NOT STARTING WITH two) THEN LEAVE;
    LETTE = LETTE + 1;
    -- An article with two of the words comes once: its rows are next to each other.
    IF (w STARTING WITH INIZIO AND POSITION(also1 IN PAROLE) > 0 AND POSITION(also2 IN PAROLE) > 0
        AND POSITION(also3 IN PAROLE) > 0 AND POSITION(also4 IN PAROLE) > 0
        AND CODART IS DISTINCT FROM last) THEN
    BEGIN
      last = CODART;
      SUSPEND;
    END
  END
END^
SET TERM ; ^
