-- The cadence of an article on a line, the slots of the assembly-line planner and the series of
-- the production orders, for databases made before the production plan: the same statements as
-- tables/FCADXART.sql, tables/FCAPROD.sql and firststart/FNUMDOC_production_orders.sql.
CREATE TABLE FCADXART (
    CA_CODART CHAR(26) NOT NULL,
    CA_LINEA CHAR(16) NOT NULL,
    CA_CADENZA NUMERIC(18,4),
    CONSTRAINT PK_FCADXART PRIMARY KEY (CA_CODART, CA_LINEA)
);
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
INSERT INTO FNUMDOC (ND_CODICE, ND_PREFISSO, ND_PROGRESSIVO, ND_FITTIZIO)
SELECT 'XOP', 'XOP', 0, 0 FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM FNUMDOC WHERE ND_CODICE = 'XOP');
