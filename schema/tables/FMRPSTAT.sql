-- State of the supply-planning run: one row.
CREATE TABLE FMRPSTAT (
  MR_LASTUPD DATE,
  MR_ALLINEATO CHAR(1)
);
