-- Scratch rows of one coverage run (SP_FS_RUNELAB_DISPON): what can cover the requested articles,
-- with the quantity of each still unused as the run hands it out, so that each quantity is used
-- once. FF_RANGO orders the kinds: 1 free stock of a warehouse ("S"), 2 an open purchase-order
-- row ("O"), 3 an open work-on-account order row ("L"); orders by their delivery date FF_DATA.
-- Global temporary: each run sees only its own rows, gone at its commit or rollback.
CREATE GLOBAL TEMPORARY TABLE FS_DISPON_FONTI (
    FF_N INTEGER NOT NULL,
    FF_CODART CHAR(26),
    FF_RANGO SMALLINT,
    FF_TIPO CHAR(1),
    FF_CODMAG CHAR(16),
    FF_TIPOMAG CHAR(2),
    FF_ID VARCHAR(80),
    FF_DATA DATE,
    FF_QTA NUMERIC(18,4),
    CONSTRAINT PK_FS_DISPON_FONTI PRIMARY KEY (FF_N)
) ON COMMIT DELETE ROWS;
CREATE INDEX FS_DISPON_FONTI_ART ON FS_DISPON_FONTI (FF_CODART, FF_RANGO, FF_DATA);
