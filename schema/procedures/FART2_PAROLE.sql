-- The words of a description, as the word index holds them: upper case, split at blanks, tabs,
-- line ends and punctuation (the separators below; the program splits a search text at the same
-- ones, WordIndex::Separators), each cut to 40 characters and once, in the order they come; each
-- with the list of all of them, each after a blank (" VITE M8X20 INOX"). Words of one character
-- ("A" of "VALVOLA A SFERA", "1" and "2" of "1/2") are words too.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE FART2_PAROLE_DI (DESCART CHAR(80))
RETURNS (PAROLA VARCHAR(40), PAROLE VARCHAR(120))
AS
  DECLARE s VARCHAR(200);
  DECLARE words VARCHAR(200) = '';
  DECLARE i INTEGER = 1;
  DECLARE j INTEGER;
  DECLARE n INTEGER;
  DECLARE w VARCHAR(40);
BEGIN
  s = UPPER(TRIM(COALESCE(DESCART, '')));
  s = REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(
        s, '.', ' '), ',', ' '), ';', ' '), ':', ' '), '/', ' '), '-', ' '), '(', ' '), ')', ' '), '"', ' '),
        '''', ' ');
  s = REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(
        s, '\', ' '), '_', ' '), '+', ' '), '*', ' '), '[', ' '), ']', ' '), '|', ' '), '#', ' '), '=', ' ');
  s = REPLACE(REPLACE(REPLACE(s, ASCII_CHAR(9), ' '), ASCII_CHAR(10), ' '), ASCII_CHAR(13), ' ') || ' ';
  n = CHAR_LENGTH(s);
  WHILE (i <= n) DO
  BEGIN
    j = POSITION(' ', s, i);
    IF (j > i) THEN
    BEGIN
      w = SUBSTRING(s FROM i FOR MINVALUE(j - i, 40));
      IF (POSITION(' ' || w || ' ', words || ' ') = 0) THEN
        words = words || ' ' || w;
    END
    i = j + 1;
  END
  -- Each word with the whole list.
  PAROLE = words;
  s = words || ' ';
  n = CHAR_LENGTH(s);
  i = 2;
  WHILE (i < n) DO
  BEGIN
    j = POSITION(' ', s, i);
    PAROLA = SUBSTRING(s FROM i FOR j - i);
    SUSPEND;
    i = j + 1;
  END
END^
SET TERM ; ^

-- The words of one article's description into FART2_PAROLE (FART2_PAROLE_DI), each with the list
-- of all of them and the description. The caller removes the article's old words first. A word
-- new to FART2_VOCABOLI is added there too.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE FART2_PAROLE_SCRIVI (CODART CHAR(26), DESCART CHAR(80))
AS
  DECLARE w VARCHAR(40);
  DECLARE words VARCHAR(120);
BEGIN
  FOR SELECT PAROLA, PAROLE FROM FART2_PAROLE_DI(:DESCART) INTO :w, :words DO
  BEGIN
    INSERT INTO FART2_PAROLE (PAROLA, CODART, PAROLE, DESCART) VALUES (:w, :CODART, :words, :DESCART);
    IF (NOT EXISTS (SELECT 1 FROM FART2_VOCABOLI WHERE PAROLA = :w)) THEN
      INSERT INTO FART2_VOCABOLI (PAROLA) VALUES (:w);
  END
END^
SET TERM ; ^

-- The word index of every article written again (after a bulk load, or for a database that had
-- articles before the index existed).
SET TERM ^ ;
CREATE OR ALTER PROCEDURE FART2_PAROLE_RICOSTRUISCI
AS
  DECLARE c CHAR(26);
  DECLARE d CHAR(80);
BEGIN
  DELETE FROM FART2_PAROLE;
  FOR SELECT CODART, DESCART FROM FART2 INTO :c, :d DO
    EXECUTE PROCEDURE FART2_PAROLE_SCRIVI(:c, :d);
END^
SET TERM ; ^
