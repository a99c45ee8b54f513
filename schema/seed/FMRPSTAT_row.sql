-- The planning state starts as never run and not aligned.
INSERT INTO FMRPSTAT (MR_LASTUPD, MR_ALLINEATO) VALUES ('1900-01-01', 'N');
COMMIT;
