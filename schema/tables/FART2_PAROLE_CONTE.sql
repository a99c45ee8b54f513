-- How many rows of the word index (FART2_PAROLE) each word has, and each beginning of two
-- characters (PAROLA a blank and the beginning: " VA"; no word holds a blank): the article
-- picker weighs the words of a search by them before it reads any, and reading a word's rows to
-- count them costs about a page for each (they are spread over the index in the order the
-- articles were written), summing the words of a short beginning (tens of thousands of numbers
-- begin with two digits) costs a row for each.
-- A word's count is its row here, the total folded so far, plus its rows of
-- FART2_PAROLE_VARIAZIONI, the changes written since (the view FART2_PAROLE_CONTATE holds both).
-- An article's save only adds change rows; the changes are folded in here by a short snapshot
-- transaction of its own (FART2_PAROLE_ACCORPA), never by a writer, so that no save reads, waits
-- for or conflicts on a count. A word no article holds any more loses its row when folded.
CREATE TABLE FART2_PAROLE_CONTE (
  PAROLA VARCHAR(40) NOT NULL,
  RIGHE INTEGER NOT NULL,
  CONSTRAINT PK_FART2_PAROLE_CONTE PRIMARY KEY (PAROLA)
);
-- A read of the word index in the list's order that has read as many rows as it was given
-- without a screenful: the picker reads the least common word whole instead.
CREATE EXCEPTION E_FART2_LETTURA_OLTRE 'Lettura dell''indice delle parole oltre il limite';
