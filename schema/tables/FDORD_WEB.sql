-- The web order line (UM_DORD.ID) each line of a web order was written from: a later run
-- completes the order with the web lines it lacks, matched by their ID, never by their place.
CREATE TABLE FDORD_WEB (
    TIPO CHAR(3) NOT NULL,
    C_CLIFOR CHAR(15) NOT NULL,
    D_DOCUMENTO DATE NOT NULL,
    N_DOCUMENTO CHAR(32) NOT NULL,
    ID_DORD INTEGER NOT NULL,
    PROGRESSIVO INTEGER NOT NULL,
    CONSTRAINT PK_FDORD_WEB PRIMARY KEY (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, ID_DORD)
);
