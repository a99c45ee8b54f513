-- The slots the assembly-line planner gives the orders of a line: one row per quantity fitted
-- into one calendar segment ("M" morning, "P" afternoon) of a production day. Cleared per line
-- at each re-planning.
CREATE TABLE FCAPROD (
    CR_LINEA CHAR(16),
    CR_TIPO CHAR(3),
    CR_NUMERO CHAR(32),
    CR_DATA_PROD DATE,
    CR_MOP CHAR(1),
    CR_COD_ART CHAR(26),
    CR_QTA_ESEGUITA NUMERIC(18,4),
    CR_PRIORITA INTEGER
);
CREATE INDEX FCAPROD_LINEA ON FCAPROD (CR_LINEA, CR_PRIORITA);
CREATE INDEX FCAPROD_DAY ON FCAPROD (CR_LINEA, CR_DATA_PROD, CR_MOP);
