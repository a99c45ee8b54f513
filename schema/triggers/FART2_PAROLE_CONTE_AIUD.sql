-- Each row of the word index written or removed is counted for its word, and for the beginning
-- of two characters of its word (a blank, then the beginning), as a change row of its own in
-- FART2_PAROLE_VARIAZIONI: inserted only, nothing read or updated, so that no save waits for or
-- conflicts with another's (FART2_PAROLE_CONTE).
SET TERM ^ ;
CREATE TRIGGER FART2_PAROLE_CONTE_AIUD FOR FART2_PAROLE ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0 AS
BEGIN
  -- The index written again whole counts itself (FART2_PAROLE_RICOSTRUISCI). The context says a
  -- rebuild began in this transaction, at no cost to a save; its row says it is still running (a
  -- rebuild that failed is undone with its row, not with its context).
  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'FART2_PAROLE_RICOSTRUZIONE') IS NOT NULL) THEN
    IF (EXISTS (SELECT 1 FROM FART2_PAROLE_RICOSTRUZIONE)) THEN
      EXIT;
  IF (DELETING OR (UPDATING AND OLD.PAROLA IS DISTINCT FROM NEW.PAROLA)) THEN
  BEGIN
    INSERT INTO FART2_PAROLE_VARIAZIONI (PAROLA, RIGHE) VALUES (OLD.PAROLA, -1);
    IF (CHAR_LENGTH(OLD.PAROLA) >= 2) THEN
      INSERT INTO FART2_PAROLE_VARIAZIONI (PAROLA, RIGHE) VALUES (' ' || SUBSTRING(OLD.PAROLA FROM 1 FOR 2), -1);
  END
  IF (INSERTING OR (UPDATING AND OLD.PAROLA IS DISTINCT FROM NEW.PAROLA)) THEN
  BEGIN
    INSERT INTO FART2_PAROLE_VARIAZIONI (PAROLA, RIGHE) VALUES (NEW.PAROLA, 1);
    IF (CHAR_LENGTH(NEW.PAROLA) >= 2) THEN
      INSERT INTO FART2_PAROLE_VARIAZIONI (PAROLA, RIGHE) VALUES (' ' || SUBSTRING(NEW.PAROLA FROM 1 FOR 2), 1);
  END
END^
SET TERM ; ^
