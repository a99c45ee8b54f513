-- Line types of the line schedule, with the deposit causal ("000": no deposit) and the
-- production-order type of the orders on their lines.
CREATE TABLE FSTIPOLINEA (
    TL_TIPO CHAR(2) NOT NULL,
    TL_DESCRI VARCHAR(30),
    TL_CAU_VERS CHAR(5),
    TL_TIPORD CHAR(3),
    CONSTRAINT PK_FSTIPOLINEA PRIMARY KEY (TL_TIPO)
);
