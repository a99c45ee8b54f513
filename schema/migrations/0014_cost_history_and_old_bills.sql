-- The old bills-of-materials table and the article cost history, for a database made before
-- them.
-- FART3: bills of materials kept by an earlier program, read by "fart3ToDB" into DISBASE.
CREATE TABLE FART3 (
    CODART CHAR(26) NOT NULL,
    COMPONENTE CHAR(26) NOT NULL,
    QTA NUMERIC(18,6),
    UNMIS CHAR(5)
);

-- FARTSTOPC: per article and day, a snapshot of its costs and selling prices.
CREATE TABLE FARTSTOPC (
    CODART CHAR(26) NOT NULL,
    DATA_VAR DATE NOT NULL,
    PZ_STD NUMERIC(18,6),
    COSTOLA NUMERIC(18,6),
    COSTOCP NUMERIC(18,6),
    COSTOIN NUMERIC(18,6),
    PZ_IMPONIBILE NUMERIC(18,6),
    PZ_LISTINO NUMERIC(18,6),
    FLG_INT1 NUMERIC(18,4),
    FLG_INT2 NUMERIC(18,4),
    FLG_DATA1 TIMESTAMP,
    FLG_DATA2 TIMESTAMP,
    -- One row per article and day.
    CONSTRAINT PK_FARTSTOPC PRIMARY KEY (CODART, DATA_VAR)
);
