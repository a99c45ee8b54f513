-- Every word the description word index has held, one row each (filled by the next migration,
-- which also has the index's procedure write it: a table cannot be used in the transaction that
-- creates it).
CREATE TABLE FART2_VOCABOLI (
  PAROLA VARCHAR(40) NOT NULL
);
CREATE INDEX FART2_VOCABOLI_PAROLA ON FART2_VOCABOLI (PAROLA);
