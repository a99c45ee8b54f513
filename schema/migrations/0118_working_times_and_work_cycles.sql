-- The working-time periods of the production calendars and the work cycles of the articles
-- (bodies as in tables/).

-- Working-time periods of a production calendar: from which day to which day the morning and
-- the afternoon work of the line start at these times ("hh:mm"). Periods of one line do not
-- overlap, so a start date is one period's only.
CREATE TABLE FORLAV (
    FL_LINEA CHAR(16) NOT NULL,
    FL_INIAM CHAR(5) DEFAULT '08:00',
    FL_INIPM CHAR(5) DEFAULT '14:00',
    FL_DATA_INI_VAL DATE NOT NULL,
    FL_DATA_FIN_VAL DATE DEFAULT '4999-12-31',
    CONSTRAINT PK_FORLAV PRIMARY KEY (FL_LINEA, FL_DATA_INI_VAL)
);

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
