-- Coverage of the open rows of FSPRODUZ, rebuilt by the coverage run: one row per FSPRODUZ row.
-- FD_QTA_IMPE is the quantity of the request not to be produced or bought: what stock and orders
-- cover, and what is no longer needed because what the request goes into is covered;
-- FD_TIPOROW_IMPE, FD_CODMAG, FD_TIPOMAG and FD_ID_IMPE name the last source drawn.
CREATE TABLE FS_DISPON (
    FD_ID_ORD INTEGER NOT NULL,
    FD_STATO CHAR(1),
    FD_TIPOROW_IMPE CHAR(1),
    FD_QTA_IMPE NUMERIC(18,4),
    FD_CODMAG CHAR(16),
    FD_TIPOMAG CHAR(2),
    FD_ID_IMPE VARCHAR(80),
    FD_LINEA_REQ CHAR(2),
    CONSTRAINT PK_FS_DISPON PRIMARY KEY (FD_ID_ORD)
);
