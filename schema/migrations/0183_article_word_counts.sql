-- How many rows of the word index each word has, and the exception of a read of the index in the
-- list's order past its limit (the next migration keeps the counts and fills them).
CREATE TABLE FART2_PAROLE_CONTE (
  PAROLA VARCHAR(40) NOT NULL,
  RIGHE INTEGER NOT NULL
);
CREATE INDEX FART2_PAROLE_CONTE_PAROLA ON FART2_PAROLE_CONTE (PAROLA);
-- A read of the word index in the list's order that has read as many rows as it was given
-- without a screenful: the picker reads the least common word whole instead.
CREATE EXCEPTION E_FART2_LETTURA_OLTRE 'Lettura dell''indice delle parole oltre il limite';
