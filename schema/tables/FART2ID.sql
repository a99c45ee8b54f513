-- The codes each web article had before the last download of UM_ARTICOLI: the article
-- conversion sees from them which articles the web gave a new code.
CREATE TABLE FART2ID (
  ID INTEGER NOT NULL,
  OLDCODART VARCHAR(30),
  OLDCODARTFOR VARCHAR(30),
  CONSTRAINT PK_FART2ID PRIMARY KEY (ID)
);
