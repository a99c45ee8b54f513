-- The changes to the counts of FART2_PAROLE_CONTE not folded in yet: each row of the word index
-- written adds a row of +1 for its word and one for its beginning of two characters, each row
-- removed a row of -1 (FART2_PAROLE_CONTE_AIUD). Writers only ever insert here, each its own
-- rows: an article's save never meets another workstation's count, whatever they do at once,
-- and a save rolled back (or a workstation that dies) takes its own rows with it.
CREATE TABLE FART2_PAROLE_VARIAZIONI (
  PAROLA VARCHAR(40) NOT NULL,
  RIGHE INTEGER NOT NULL
);
CREATE INDEX FART2_PAROLE_VARIAZIONI_PAROLA ON FART2_PAROLE_VARIAZIONI (PAROLA);
-- A row here while FART2_PAROLE_RICOSTRUISCI writes the whole index again in this transaction:
-- it counts the index itself, the trigger writes no change rows. Undone with the work of the
-- statement that put it, should it fail. The trigger reads it only after the transaction's
-- context FART2_PAROLE_RICOSTRUZIONE (set by the rebuild) says a rebuild began: a save pays
-- nothing for it, and a context outlives a failed rebuild where this row does not.
CREATE GLOBAL TEMPORARY TABLE FART2_PAROLE_RICOSTRUZIONE (
  IN_CORSO SMALLINT
) ON COMMIT DELETE ROWS;
-- The counts as they stand: the total and the changes of each word and beginning, to be summed
-- ("select sum(RIGHE) ... where PAROLA = ?" reads both tables along their PAROLA indexes).
CREATE VIEW FART2_PAROLE_CONTATE (PAROLA, RIGHE) AS
  SELECT PAROLA, RIGHE FROM FART2_PAROLE_CONTE
  UNION ALL
  SELECT PAROLA, RIGHE FROM FART2_PAROLE_VARIAZIONI;
