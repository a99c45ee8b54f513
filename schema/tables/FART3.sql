-- Bills of materials kept by an earlier program, one row per parent and component: read once
-- by the System menu's "fart3ToDB" into DISBASE.
CREATE TABLE FART3 (
    CODART CHAR(26) NOT NULL,
    COMPONENTE CHAR(26) NOT NULL,
    QTA NUMERIC(18,6),
    UNMIS CHAR(5)
);
