-- The SDI progressive of the e-invoice files: each file takes the next value, written in base 32.
CREATE SEQUENCE SDI_NUM_GEN;
