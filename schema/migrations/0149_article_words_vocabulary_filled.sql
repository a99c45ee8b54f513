-- The word index's procedure adds each word new to FART2_VOCABOLI (0148 makes the table), and
-- the words already in the index are written there once.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE FART2_PAROLE_SCRIVI (CODART CHAR(26), DESCART CHAR(80))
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
        s, '\', ' '), '_', ' '), '+', ' '), '*', ' '), '[', ' '), ']', ' '), '|', ' '), '#', ' '), '=', ' ')
      || ' ';
  n = CHAR_LENGTH(s);
  WHILE (i <= n) DO
  BEGIN
    j = POSITION(' ', s, i);
    IF (j > i + 1) THEN
    BEGIN
      w = SUBSTRING(s FROM i FOR MINVALUE(j - i, 40));
      IF (POSITION(' ' || w || ' ', words || ' ') = 0) THEN
        words = words || ' ' || w;
    END
    i = j + 1;
  END
  -- Each word with the whole list.
  s = words || ' ';
  n = CHAR_LENGTH(s);
  i = 2;
  WHILE (i < n) DO
  BEGIN
    j = POSITION(' ', s, i);
    w = SUBSTRING(s FROM i FOR j - i);
    INSERT INTO FART2_PAROLE (PAROLA, CODART, PAROLE) VALUES (:w, :CODART, :words);
    IF (NOT EXISTS (SELECT 1 FROM FART2_VOCABOLI WHERE PAROLA = :w)) THEN
      INSERT INTO FART2_VOCABOLI (PAROLA) VALUES (:w);
    i = j + 1;
  END
END^
SET TERM ; ^

INSERT INTO FART2_VOCABOLI (PAROLA) SELECT DISTINCT PAROLA FROM FART2_PAROLE;
