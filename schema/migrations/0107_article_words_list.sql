-- The word index writes each word with the list of all the article's words (0106 adds the
-- column); the rows already there get theirs from the words they hold.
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
    i = j + 1;
  END
END^
SET TERM ; ^

SET TERM ^ ;
EXECUTE BLOCK
AS
  DECLARE c CHAR(26);
  DECLARE words VARCHAR(200);
BEGIN
  FOR SELECT CODART, ' ' || LIST(PAROLA, ' ') FROM FART2_PAROLE GROUP BY CODART INTO :c, :words DO
    UPDATE FART2_PAROLE SET PAROLE = :words WHERE CODART = :c;
END^
SET TERM ; ^
