-- The articles whose descriptions hold the capital sharp s, their words written again by the word
-- index's procedure of 0190. Only those: the other articles keep their rows as they are.
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE c CHAR(26);
  DECLARE d CHAR(80);
BEGIN
  FOR SELECT CODART, DESCART FROM FART2
    WHERE OCTET_LENGTH(DESCART) > CHAR_LENGTH(DESCART) AND POSITION('ẞ' IN DESCART) > 0
    INTO :c, :d
  DO
  BEGIN
    DELETE FROM FART2_PAROLE WHERE CODART = :c;
    EXECUTE PROCEDURE FART2_PAROLE_SCRIVI(:c, :d);
  END
END^
SET TERM ; ^
