-- The articles whose descriptions have a word of one character (one between two separators, the
-- description's ends counting as such), or a tab or a line end, brought up to the word index's
-- procedure of 0172. Only those: a large catalogue is read once, not written whole. An article
-- with a word of one character keeps its rows, each given the new list of words, and gains a row
-- for each such word; one with a tab or a line end has other words: its rows are written again.
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE c CHAR(26);
  DECLARE d CHAR(80);
  DECLARE w VARCHAR(40);
  DECLARE words VARCHAR(120);
  DECLARE listed SMALLINT;
  DECLARE sep VARCHAR(40);
BEGIN
  sep = ' .,;:/!-!(!)"''\!_!+!*![!]!|#=' || ASCII_CHAR(9) || ASCII_CHAR(10) || ASCII_CHAR(13);
  FOR SELECT CODART, DESCART FROM FART2
    WHERE ' ' || DESCART || ' ' SIMILAR TO '%[' || :sep || '][^' || :sep || '][' || :sep || ']%' ESCAPE '!'
       OR POSITION(ASCII_CHAR(9) IN DESCART) > 0 OR POSITION(ASCII_CHAR(10) IN DESCART) > 0
       OR POSITION(ASCII_CHAR(13) IN DESCART) > 0
    INTO :c, :d
  DO
  BEGIN
    IF (POSITION(ASCII_CHAR(9) IN d) > 0 OR POSITION(ASCII_CHAR(10) IN d) > 0
        OR POSITION(ASCII_CHAR(13) IN d) > 0) THEN
    BEGIN
      DELETE FROM FART2_PAROLE WHERE CODART = :c;
      EXECUTE PROCEDURE FART2_PAROLE_SCRIVI(:c, :d);
    END
    ELSE
    BEGIN
      listed = 0;
      FOR SELECT PAROLA, PAROLE FROM FART2_PAROLE_DI(:d) INTO :w, :words DO
      BEGIN
        IF (listed = 0) THEN
        BEGIN
          UPDATE FART2_PAROLE SET PAROLE = :words WHERE CODART = :c;
          listed = 1;
        END
        IF (CHAR_LENGTH(w) = 1) THEN
        BEGIN
          INSERT INTO FART2_PAROLE (PAROLA, CODART, PAROLE, DESCART) VALUES (:w, :c, :words, :d);
          IF (NOT EXISTS (SELECT 1 FROM FART2_VOCABOLI WHERE PAROLA = :w)) THEN
            INSERT INTO FART2_VOCABOLI (PAROLA) VALUES (:w);
        END
      END
    END
  END
END^
SET TERM ; ^
