-- Goods of a client's work-on-account load in transit to a subcontractor: one row per client
-- load, then the shipping delivery note and the pro-forma invoice that follow it.
CREATE TABLE FTRANS (
    C_CLIENTE CHAR(16) NOT NULL,
    TIPO CHAR(3) NOT NULL,
    D_DOCUMENTO DATE NOT NULL,
    N_DOCUMENTO CHAR(32) NOT NULL,
    TIPO_DDT CHAR(3),
    C_FORNITORE CHAR(16),
    D_DDTSPED DATE,
    N_DDTSPED CHAR(32),
    TIPO_FAT CHAR(3),
    D_FATTPRO DATE,
    N_FATTPRO CHAR(32),
    DDTSPED CHAR(1) DEFAULT 'N',
    FATTPRO CHAR(1) DEFAULT 'N',
    CONSTRAINT PK_FTRANS PRIMARY KEY (C_CLIENTE, TIPO, D_DOCUMENTO, N_DOCUMENTO)
);
