-- Each row of the description word index carries the list of all the article's words, so that a
-- search of several words checks the others on the rows of one; filled by the next migration
-- (a column cannot be used in the transaction that adds it).
ALTER TABLE FART2_PAROLE ADD PAROLE VARCHAR(120);
