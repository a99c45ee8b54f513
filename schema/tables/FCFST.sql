-- Text-print layouts: one page-setup row ("DD") and the header ("TE"), detail ("DE") and footer
-- ("CO") fields of each layout key ("BO", "FA"), TIPO being kind + key. Fields are read in key
-- order, top to bottom and left to right within a line.
CREATE TABLE FCFST (
  TIPO CHAR(4) NOT NULL,
  POS_Y INTEGER NOT NULL,
  POS_X INTEGER NOT NULL,
  LEN SMALLINT,
  CAMPO_ID SMALLINT NOT NULL,
  DESCRIZIONE CHAR(40),
  BOTTOM SMALLINT,
  TOP SMALLINT,
  MODLEN SMALLINT,
  DETTAGLI SMALLINT,
  STRSTART CHAR(30),
  STRSTOP CHAR(30),
  CONSTRAINT PK_FCFST PRIMARY KEY (TIPO, POS_Y, POS_X, CAMPO_ID)
);
