-- The words of the article descriptions (FART2.DESCART), upper case, one row per article and
-- word: the article picker finds the articles of a word through it without reading FART2
-- whole. Kept by the trigger FART2_PAROLE_AIUD; a word of one character is a word too.
-- PAROLE: every word of the article, each after a blank (" VITE M8X20 INOX"), so that the other
-- words of a search are checked on the row the first one found, without a read for each word.
-- DESCART: the article's description, so that a word's articles are read in the order of their
-- descriptions along FART2_PAROLE_DESCART, as in the order of their codes along the key. The
-- articles of every word that begins with the same two characters are read in either order along
-- FART2_PAROLE_DUE_CODART and FART2_PAROLE_DUE_DESCART: the two characters and a '/', then the code
-- (or the description, a character 0 and the code), each without its trailing blanks, so that
-- they order the articles as the indexes of FART2 do (a value before those that go on past it).
CREATE TABLE FART2_PAROLE (
  PAROLA VARCHAR(40) NOT NULL,
  CODART CHAR(26) NOT NULL,
  PAROLE VARCHAR(120),
  DESCART CHAR(80),
  CONSTRAINT PK_FART2_PAROLE PRIMARY KEY (PAROLA, CODART)
);
CREATE INDEX FART2_PAROLE_CODART ON FART2_PAROLE (CODART, PAROLA);
CREATE INDEX FART2_PAROLE_DESCART ON FART2_PAROLE (PAROLA, DESCART, CODART);
CREATE INDEX FART2_PAROLE_DUE_CODART ON FART2_PAROLE
  COMPUTED BY (SUBSTRING(PAROLA FROM 1 FOR 2) || '/' || TRIM(TRAILING FROM CODART));
CREATE INDEX FART2_PAROLE_DUE_DESCART ON FART2_PAROLE
  COMPUTED BY (SUBSTRING(PAROLA FROM 1 FOR 2) || '/' || TRIM(TRAILING FROM DESCART) || ASCII_CHAR(0)
               || TRIM(TRAILING FROM CODART));
