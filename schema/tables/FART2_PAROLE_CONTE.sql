-- How many rows of the word index (FART2_PAROLE) each word has, and each beginning of two
-- characters (PAROLA a blank and the beginning: " VA"; no word holds a blank): the article
-- picker weighs the words of a search by them before it reads any, and reading a word's rows to
-- count them costs about a page for each (they are spread over the index in the order the
-- articles were written), summing the words of a short beginning (tens of thousands of numbers
-- begin with two digits) costs a row for each.
-- Kept by FART2_PAROLE_CONTA from the index's trigger in the writer's own transaction. A word has
-- one row as a rule; when two workstations write the same word at once, the one that finds the
-- row held adds a row of its own rather than wait, and the next writer of the word folds them
-- again: a word's rows are summed. A word no article holds any more keeps a row of 0.
CREATE TABLE FART2_PAROLE_CONTE (
  PAROLA VARCHAR(40) NOT NULL,
  RIGHE INTEGER NOT NULL
);
CREATE INDEX FART2_PAROLE_CONTE_PAROLA ON FART2_PAROLE_CONTE (PAROLA);
-- A read of the word index in the list's order that has read as many rows as it was given
-- without a screenful: the picker reads the least common word whole instead.
CREATE EXCEPTION E_FART2_LETTURA_OLTRE 'Lettura dell''indice delle parole oltre il limite';
