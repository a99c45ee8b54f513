-- The coverage semaphore, row ID 1: "W" current (when DS_CNT is not above 0), "E" a run in
-- progress, anything else to be recalculated. Row ID 0 is held (updated) by the transaction of
-- the run in progress: an "E" whose row 0 is free was left by a run that has ended.
CREATE TABLE FS_DISPON_STAT (
    ID INTEGER NOT NULL,
    DS_SEMAFORO CHAR(1),
    DS_CNT INTEGER DEFAULT 0,
    CONSTRAINT PK_FS_DISPON_STAT PRIMARY KEY (ID)
);
