-- The specific articles of the generic ones (FART2.MOVIMENTA "G"): each real article that can
-- take a generic article's place, with its priority and validity. A row is found again by
-- generic, specific, priority and end of validity; the key's first column serves the reads by
-- generic.
CREATE TABLE FGENSPEC (
  GS_GENERICO CHAR(26) NOT NULL,
  GS_SPECIFICO CHAR(26) NOT NULL,
  GS_PRIORITA INTEGER NOT NULL,
  GS_RIFE CHAR(26) NOT NULL,
  GS_FLG_INT INTEGER,
  GS_FLG_CHAR CHAR(30),
  GS_FLG_DATA TIMESTAMP,
  GS_DATA_INI_VAL DATE,
  GS_DATA_FIN_VAL DATE NOT NULL,
  GS_DITTA INTEGER,
  GS_OPERATORE CHAR(10),
  CONSTRAINT PK_FGENSPEC PRIMARY KEY (GS_GENERICO, GS_SPECIFICO, GS_PRIORITA, GS_DATA_FIN_VAL)
);
