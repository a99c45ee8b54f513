-- Every word the description word index (FART2_PAROLE) has held, one row each: the article
-- picker asks it whether the beginning of a word typed is the beginning of one word only, which
-- the word index (a row per article and word) cannot tell without reading every article of the
-- word. Written by FART2_PAROLE_SCRIVI beside the index; a word no article holds any more stays,
-- so a word of the index is always here. No unique key: two workstations that write the same new
-- word at once write it twice rather than wait for each other.
CREATE TABLE FART2_VOCABOLI (
  PAROLA VARCHAR(40) NOT NULL
);
CREATE INDEX FART2_VOCABOLI_PAROLA ON FART2_VOCABOLI (PAROLA);
