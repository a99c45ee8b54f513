-- Goods returned by a subcontractor and passed on to the clients who own them: one row per
-- client delivery note made from a supplier load, then the client invoice that closes it.
CREATE TABLE FTRANSIM (
    C_CLIENTE CHAR(16) NOT NULL,
    TIPO CHAR(3) NOT NULL,
    D_DOCUMENTO DATE NOT NULL,
    N_DOCUMENTO CHAR(32) NOT NULL,
    DOCUMENTATA CHAR(1) DEFAULT 'N',
    TIPOFATT CHAR(3),
    D_FATTURA DATE,
    N_FATTURA CHAR(32),
    TIPOCAR CHAR(3),
    C_FORNITORE CHAR(16),
    D_CARICO DATE,
    N_CARICO CHAR(32),
    CONSTRAINT PK_FTRANSIM PRIMARY KEY (C_CLIENTE, TIPO, D_DOCUMENTO, N_DOCUMENTO)
);
-- One delivery note per client and load: two workstations passing on the same load at once
-- cannot both write one.
CREATE UNIQUE INDEX FTRANSIM_LOAD_CLIENT ON FTRANSIM (TIPOCAR, C_FORNITORE, D_CARICO, N_CARICO, TIPO, C_CLIENTE);
