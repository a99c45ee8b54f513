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
