-- The label queue: articles waiting for their shelf or price labels, in order of insertion.
-- PROG1 is the insertion time as a day number (days since 30/12/1899 and the fraction of the
-- day), PROG2 the row's number from the generator G_FLAB1.
CREATE TABLE FLAB1 (
    PROG1 DOUBLE PRECISION NOT NULL,
    PROG2 SMALLINT NOT NULL,
    CODART CHAR(26),
    DESCART CHAR(80),
    PZ_LISTINO NUMERIC(18,6),
    UNMISURA CHAR(3),
    CST_NETTO NUMERIC(18,6),
    PEZZI SMALLINT,
    VALUTA CHAR(2),
    CONSTRAINT PK_FLAB1 PRIMARY KEY (PROG1, PROG2)
);
-- The second part of a queued row's key: one number per row, whatever the workstation.
CREATE SEQUENCE G_FLAB1;
