-- The word counts kept by changes that writers only insert (FART2_PAROLE_VARIAZIONI), folded
-- into the totals by a transaction of their own: the tables here, the trigger, the folds and the
-- recount of every word in the next migration (a table is not written in the transaction that
-- makes it).
CREATE TABLE FART2_PAROLE_VARIAZIONI (
  PAROLA VARCHAR(40) NOT NULL,
  RIGHE INTEGER NOT NULL
);
CREATE INDEX FART2_PAROLE_VARIAZIONI_PAROLA ON FART2_PAROLE_VARIAZIONI (PAROLA);
CREATE GLOBAL TEMPORARY TABLE FART2_PAROLE_RICOSTRUZIONE (
  IN_CORSO SMALLINT
) ON COMMIT DELETE ROWS;
