-- The work cycle of an article: its phases by number, each a work phase of the code table done
-- on a machine at a cadence (pieces per hour), and the worked article the phase produces.
CREATE TABLE FCICLIXART (
    FC_CODART CHAR(26) NOT NULL,
    FC_FASE INTEGER NOT NULL,
    FC_CODICE CHAR(26),
    FC_DESCRI CHAR(40),
    FC_MAK CHAR(16),
    FC_CADENZA NUMERIC(18,4) DEFAULT 0,
    FC_ART_LAV CHAR(26),
    FC_MAK_FASE CHAR(5),
    FC_FLAG1 CHAR(30),
    FC_FLAG2 CHAR(30),
    FC_FLAG3 NUMERIC(18,4),
    FC_FLAG4 INTEGER,
    FC_FLAG5 TIMESTAMP,
    CONSTRAINT PK_FCICLIXART PRIMARY KEY (FC_CODART, FC_FASE)
);
CREATE INDEX FCICLIXART_ART_LAV ON FCICLIXART (FC_ART_LAV);
CREATE INDEX FCICLIXART_MAK ON FCICLIXART (FC_MAK);
