-- The web order line each line of a web order was written from, so that a later run completes
-- the order by the lines' web IDs. Orders converted before keep no IDs: the run leaves their
-- completion to the office.
CREATE TABLE FDORD_WEB (
    TIPO CHAR(3) NOT NULL,
    C_CLIFOR CHAR(15) NOT NULL,
    D_DOCUMENTO DATE NOT NULL,
    N_DOCUMENTO CHAR(32) NOT NULL,
    ID_DORD INTEGER NOT NULL,
    PROGRESSIVO INTEGER NOT NULL,
    CONSTRAINT PK_FDORD_WEB PRIMARY KEY (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, ID_DORD)
);
