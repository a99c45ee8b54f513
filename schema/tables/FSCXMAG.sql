-- Minimum and maximum stock of an article in one warehouse: an article with a row here is judged
-- by these limits in the warehouses it has rows for, by FART2's elsewhere.
CREATE TABLE FSCXMAG (
    CODART CHAR(26) NOT NULL,
    CODMAG CHAR(26) NOT NULL,
    TIPOMAG CHAR(3) NOT NULL,
    MINSCORTA NUMERIC(18,4) DEFAULT 0,
    MAXSCORTA NUMERIC(18,4) DEFAULT 0,
    LOTTO NUMERIC(18,4) DEFAULT 0,
    MAXGGRIORDINO INTEGER DEFAULT 0,
    CONSTRAINT PK_FSCXMAG PRIMARY KEY (CODART, CODMAG, TIPOMAG)
);
