-- Due-date diversions: due dates whose day and month fall in DA..A (month x 100 + day, both
-- ends included, any year) move to the substitute day and month, DS_YY_INC years later.
CREATE TABLE FDIROSCAD (
  DS_DA_GG INTEGER NOT NULL,
  DS_DA_MM INTEGER NOT NULL,
  DS_A_GG INTEGER,
  DS_A_MM INTEGER,
  DS_GG_DATA_DIR INTEGER,
  DS_MM_DATA_DIR INTEGER,
  DS_YY_INC INTEGER,
  CONSTRAINT PK_FDIROSCAD PRIMARY KEY (DS_DA_GG, DS_DA_MM)
);
