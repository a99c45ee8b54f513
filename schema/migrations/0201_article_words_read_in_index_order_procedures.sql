-- The reads of the word index in the list's order compare values as the indexes order them and
-- read along the indexes by two characters made in the migration before; the older ones go.
-- The articles that hold any of up to eight words (W1 ... W8, the others NULL) and every one of
-- up to four further beginnings of words (A1 ... A4, each after a blank: ' M8'; NULL for none),
-- each once with the list of its words (FART2_PAROLE.PAROLE), in code order from DA_CODART on
-- (NULL: from the first). Each word's rows are read along the index in code order and merged,
-- the further words checked on each: a caller that wants the first rows reads about as many of
-- the index as the words' articles hold them, whatever their number in all. The order is the
-- index's (a code without its trailing blanks, character by character: "A1" + TAB after "A1"),
-- which a comparison of the codes does not follow; the merge compares their octets, and the read
-- from DA_CODART begins where the index meets every code at or after it (FART2_DA_INDICE). The
-- article picker asks it for the words a beginning typed begins (FART2_VOCABOLI). Past MASSIMO
-- articles read (NULL: no limit) before SCHERMO are found (a screenful), the read stops with
-- E_FART2_LETTURA_OLTRE.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE FART2_PAROLE_ARTICOLI (
  W1 VARCHAR(40), W2 VARCHAR(40), W3 VARCHAR(40), W4 VARCHAR(40),
  W5 VARCHAR(40), W6 VARCHAR(40), W7 VARCHAR(40), W8 VARCHAR(40),
  A1 VARCHAR(41), A2 VARCHAR(41), A3 VARCHAR(41), A4 VARCHAR(41), DA_CODART CHAR(26),
  MASSIMO INTEGER, SCHERMO INTEGER)
RETURNS (CODART CHAR(26), PAROLE VARCHAR(120))
AS
  DECLARE da VARCHAR(26);
  DECLARE oda VARCHAR(104) CHARACTER SET OCTETS;
  DECLARE oc VARCHAR(104) CHARACTER SET OCTETS;
  DECLARE also1 VARCHAR(41);
  DECLARE also2 VARCHAR(41);
  DECLARE also3 VARCHAR(41);
  DECLARE also4 VARCHAR(41);
  DECLARE lette INTEGER = 0;
  DECLARE dati INTEGER = 0;
  DECLARE k1 CHAR(26);
  DECLARE o1 VARCHAR(104) CHARACTER SET OCTETS;
  DECLARE p1 VARCHAR(120);
  DECLARE k2 CHAR(26);
  DECLARE o2 VARCHAR(104) CHARACTER SET OCTETS;
  DECLARE p2 VARCHAR(120);
  DECLARE k3 CHAR(26);
  DECLARE o3 VARCHAR(104) CHARACTER SET OCTETS;
  DECLARE p3 VARCHAR(120);
  DECLARE k4 CHAR(26);
  DECLARE o4 VARCHAR(104) CHARACTER SET OCTETS;
  DECLARE p4 VARCHAR(120);
  DECLARE k5 CHAR(26);
  DECLARE o5 VARCHAR(104) CHARACTER SET OCTETS;
  DECLARE p5 VARCHAR(120);
  DECLARE k6 CHAR(26);
  DECLARE o6 VARCHAR(104) CHARACTER SET OCTETS;
  DECLARE p6 VARCHAR(120);
  DECLARE k7 CHAR(26);
  DECLARE o7 VARCHAR(104) CHARACTER SET OCTETS;
  DECLARE p7 VARCHAR(120);
  DECLARE k8 CHAR(26);
  DECLARE o8 VARCHAR(104) CHARACTER SET OCTETS;
  DECLARE p8 VARCHAR(120);
  DECLARE c1 CURSOR FOR (SELECT CODART, CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) AS O, PAROLE FROM FART2_PAROLE
    WHERE PAROLA = :W1 AND CODART >= :da AND CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) >= :oda
    PLAN (FART2_PAROLE ORDER PK_FART2_PAROLE) ORDER BY PAROLA, CODART);
  DECLARE c2 CURSOR FOR (SELECT CODART, CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) AS O, PAROLE FROM FART2_PAROLE
    WHERE PAROLA = :W2 AND CODART >= :da AND CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) >= :oda
    PLAN (FART2_PAROLE ORDER PK_FART2_PAROLE) ORDER BY PAROLA, CODART);
  DECLARE c3 CURSOR FOR (SELECT CODART, CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) AS O, PAROLE FROM FART2_PAROLE
    WHERE PAROLA = :W3 AND CODART >= :da AND CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) >= :oda
    PLAN (FART2_PAROLE ORDER PK_FART2_PAROLE) ORDER BY PAROLA, CODART);
  DECLARE c4 CURSOR FOR (SELECT CODART, CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) AS O, PAROLE FROM FART2_PAROLE
    WHERE PAROLA = :W4 AND CODART >= :da AND CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) >= :oda
    PLAN (FART2_PAROLE ORDER PK_FART2_PAROLE) ORDER BY PAROLA, CODART);
  DECLARE c5 CURSOR FOR (SELECT CODART, CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) AS O, PAROLE FROM FART2_PAROLE
    WHERE PAROLA = :W5 AND CODART >= :da AND CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) >= :oda
    PLAN (FART2_PAROLE ORDER PK_FART2_PAROLE) ORDER BY PAROLA, CODART);
  DECLARE c6 CURSOR FOR (SELECT CODART, CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) AS O, PAROLE FROM FART2_PAROLE
    WHERE PAROLA = :W6 AND CODART >= :da AND CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) >= :oda
    PLAN (FART2_PAROLE ORDER PK_FART2_PAROLE) ORDER BY PAROLA, CODART);
  DECLARE c7 CURSOR FOR (SELECT CODART, CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) AS O, PAROLE FROM FART2_PAROLE
    WHERE PAROLA = :W7 AND CODART >= :da AND CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) >= :oda
    PLAN (FART2_PAROLE ORDER PK_FART2_PAROLE) ORDER BY PAROLA, CODART);
  DECLARE c8 CURSOR FOR (SELECT CODART, CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) AS O, PAROLE FROM FART2_PAROLE
    WHERE PAROLA = :W8 AND CODART >= :da AND CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) >= :oda
    PLAN (FART2_PAROLE ORDER PK_FART2_PAROLE) ORDER BY PAROLA, CODART);
BEGIN
  da = FART2_DA_INDICE(COALESCE(DA_CODART, ''));
  oda = CAST(TRIM(TRAILING FROM COALESCE(DA_CODART, '')) AS VARCHAR(104) CHARACTER SET OCTETS);
  -- A word not asked for is a blank, which every list of words holds.
  also1 = COALESCE(A1, ' ');
  also2 = COALESCE(A2, ' ');
  also3 = COALESCE(A3, ' ');
  also4 = COALESCE(A4, ' ');
  OPEN c1;
  FETCH c1 INTO :k1, :o1, :p1;
  IF (ROW_COUNT = 0) THEN k1 = NULL;
  OPEN c2;
  FETCH c2 INTO :k2, :o2, :p2;
  IF (ROW_COUNT = 0) THEN k2 = NULL;
  OPEN c3;
  FETCH c3 INTO :k3, :o3, :p3;
  IF (ROW_COUNT = 0) THEN k3 = NULL;
  OPEN c4;
  FETCH c4 INTO :k4, :o4, :p4;
  IF (ROW_COUNT = 0) THEN k4 = NULL;
  OPEN c5;
  FETCH c5 INTO :k5, :o5, :p5;
  IF (ROW_COUNT = 0) THEN k5 = NULL;
  OPEN c6;
  FETCH c6 INTO :k6, :o6, :p6;
  IF (ROW_COUNT = 0) THEN k6 = NULL;
  OPEN c7;
  FETCH c7 INTO :k7, :o7, :p7;
  IF (ROW_COUNT = 0) THEN k7 = NULL;
  OPEN c8;
  FETCH c8 INTO :k8, :o8, :p8;
  IF (ROW_COUNT = 0) THEN k8 = NULL;
  WHILE (1 = 1) DO
  BEGIN
    -- The first code in the index's order of the words' next rows.
    CODART = NULL;
    IF (k1 IS NOT NULL AND (CODART IS NULL OR o1 < oc)) THEN
    BEGIN
      CODART = k1;
      oc = o1;
      PAROLE = p1;
    END
    IF (k2 IS NOT NULL AND (CODART IS NULL OR o2 < oc)) THEN
    BEGIN
      CODART = k2;
      oc = o2;
      PAROLE = p2;
    END
    IF (k3 IS NOT NULL AND (CODART IS NULL OR o3 < oc)) THEN
    BEGIN
      CODART = k3;
      oc = o3;
      PAROLE = p3;
    END
    IF (k4 IS NOT NULL AND (CODART IS NULL OR o4 < oc)) THEN
    BEGIN
      CODART = k4;
      oc = o4;
      PAROLE = p4;
    END
    IF (k5 IS NOT NULL AND (CODART IS NULL OR o5 < oc)) THEN
    BEGIN
      CODART = k5;
      oc = o5;
      PAROLE = p5;
    END
    IF (k6 IS NOT NULL AND (CODART IS NULL OR o6 < oc)) THEN
    BEGIN
      CODART = k6;
      oc = o6;
      PAROLE = p6;
    END
    IF (k7 IS NOT NULL AND (CODART IS NULL OR o7 < oc)) THEN
    BEGIN
      CODART = k7;
      oc = o7;
      PAROLE = p7;
    END
    IF (k8 IS NOT NULL AND (CODART IS NULL OR o8 < oc)) THEN
    BEGIN
      CODART = k8;
      oc = o8;
      PAROLE = p8;
    END
    IF (CODART IS NULL) THEN LEAVE;
    -- The further words are checked here, where the rows read are counted.
    lette = lette + 1;
    IF (lette > MASSIMO AND dati < SCHERMO) THEN EXCEPTION E_FART2_LETTURA_OLTRE;
    IF (POSITION(also1 IN PAROLE) > 0 AND POSITION(also2 IN PAROLE) > 0
        AND POSITION(also3 IN PAROLE) > 0 AND POSITION(also4 IN PAROLE) > 0) THEN
    BEGIN
      dati = dati + 1;
      SUSPEND;
    END
    -- Past it in every word that has it (an article with two of the words comes once).
    IF (k1 = CODART) THEN
    BEGIN
      FETCH c1 INTO :k1, :o1, :p1;
      IF (ROW_COUNT = 0) THEN k1 = NULL;
    END
    IF (k2 = CODART) THEN
    BEGIN
      FETCH c2 INTO :k2, :o2, :p2;
      IF (ROW_COUNT = 0) THEN k2 = NULL;
    END
    IF (k3 = CODART) THEN
    BEGIN
      FETCH c3 INTO :k3, :o3, :p3;
      IF (ROW_COUNT = 0) THEN k3 = NULL;
    END
    IF (k4 = CODART) THEN
    BEGIN
      FETCH c4 INTO :k4, :o4, :p4;
      IF (ROW_COUNT = 0) THEN k4 = NULL;
    END
    IF (k5 = CODART) THEN
    BEGIN
      FETCH c5 INTO :k5, :o5, :p5;
      IF (ROW_COUNT = 0) THEN k5 = NULL;
    END
    IF (k6 = CODART) THEN
    BEGIN
      FETCH c6 INTO :k6, :o6, :p6;
      IF (ROW_COUNT = 0) THEN k6 = NULL;
    END
    IF (k7 = CODART) THEN
    BEGIN
      FETCH c7 INTO :k7, :o7, :p7;
      IF (ROW_COUNT = 0) THEN k7 = NULL;
    END
    IF (k8 = CODART) THEN
    BEGIN
      FETCH c8 INTO :k8, :o8, :p8;
      IF (ROW_COUNT = 0) THEN k8 = NULL;
    END
  END
  CLOSE c1;
  CLOSE c2;
  CLOSE c3;
  CLOSE c4;
  CLOSE c5;
  CLOSE c6;
  CLOSE c7;
  CLOSE c8;
END^
SET TERM ; ^
-- The same as FART2_PAROLE_ARTICOLI in the order of the descriptions (the code among equal
-- ones), from DA_DESCART on (the articles of that description from DA_CODART on; NULL: all of
-- them), with the description: each word's rows read along its index by description
-- (FART2_PAROLE.DESCART, the article's description written beside its words), in the index's
-- order, which the merge follows by the octets of the description and the code.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE FART2_PAROLE_DESCRITTI (
  W1 VARCHAR(40), W2 VARCHAR(40), W3 VARCHAR(40), W4 VARCHAR(40),
  W5 VARCHAR(40), W6 VARCHAR(40), W7 VARCHAR(40), W8 VARCHAR(40),
  A1 VARCHAR(41), A2 VARCHAR(41), A3 VARCHAR(41), A4 VARCHAR(41), DA_DESCART CHAR(80),
  DA_CODART CHAR(26), MASSIMO INTEGER, SCHERMO INTEGER)
RETURNS (CODART CHAR(26), PAROLE VARCHAR(120), DESCART CHAR(80))
AS
  DECLARE da VARCHAR(80);
  DECLARE oda VARCHAR(320) CHARACTER SET OCTETS;
  DECLARE odc VARCHAR(104) CHARACTER SET OCTETS;
  DECLARE od VARCHAR(320) CHARACTER SET OCTETS;
  DECLARE oc VARCHAR(104) CHARACTER SET OCTETS;
  DECLARE also1 VARCHAR(41);
  DECLARE also2 VARCHAR(41);
  DECLARE also3 VARCHAR(41);
  DECLARE also4 VARCHAR(41);
  DECLARE lette INTEGER = 0;
  DECLARE dati INTEGER = 0;
  DECLARE k1 CHAR(26);
  DECLARE d1 CHAR(80);
  DECLARE p1 VARCHAR(120);
  DECLARE od1 VARCHAR(320) CHARACTER SET OCTETS;
  DECLARE oc1 VARCHAR(104) CHARACTER SET OCTETS;
  DECLARE k2 CHAR(26);
  DECLARE d2 CHAR(80);
  DECLARE p2 VARCHAR(120);
  DECLARE od2 VARCHAR(320) CHARACTER SET OCTETS;
  DECLARE oc2 VARCHAR(104) CHARACTER SET OCTETS;
  DECLARE k3 CHAR(26);
  DECLARE d3 CHAR(80);
  DECLARE p3 VARCHAR(120);
  DECLARE od3 VARCHAR(320) CHARACTER SET OCTETS;
  DECLARE oc3 VARCHAR(104) CHARACTER SET OCTETS;
  DECLARE k4 CHAR(26);
  DECLARE d4 CHAR(80);
  DECLARE p4 VARCHAR(120);
  DECLARE od4 VARCHAR(320) CHARACTER SET OCTETS;
  DECLARE oc4 VARCHAR(104) CHARACTER SET OCTETS;
  DECLARE k5 CHAR(26);
  DECLARE d5 CHAR(80);
  DECLARE p5 VARCHAR(120);
  DECLARE od5 VARCHAR(320) CHARACTER SET OCTETS;
  DECLARE oc5 VARCHAR(104) CHARACTER SET OCTETS;
  DECLARE k6 CHAR(26);
  DECLARE d6 CHAR(80);
  DECLARE p6 VARCHAR(120);
  DECLARE od6 VARCHAR(320) CHARACTER SET OCTETS;
  DECLARE oc6 VARCHAR(104) CHARACTER SET OCTETS;
  DECLARE k7 CHAR(26);
  DECLARE d7 CHAR(80);
  DECLARE p7 VARCHAR(120);
  DECLARE od7 VARCHAR(320) CHARACTER SET OCTETS;
  DECLARE oc7 VARCHAR(104) CHARACTER SET OCTETS;
  DECLARE k8 CHAR(26);
  DECLARE d8 CHAR(80);
  DECLARE p8 VARCHAR(120);
  DECLARE od8 VARCHAR(320) CHARACTER SET OCTETS;
  DECLARE oc8 VARCHAR(104) CHARACTER SET OCTETS;
  DECLARE c1 CURSOR FOR (SELECT CODART, DESCART, PAROLE, CAST(TRIM(TRAILING FROM DESCART) AS VARCHAR(320) CHARACTER SET OCTETS) AS OD,
    CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) AS OC FROM FART2_PAROLE WHERE PAROLA = :W1 AND DESCART >= :da
    AND (CAST(TRIM(TRAILING FROM DESCART) AS VARCHAR(320) CHARACTER SET OCTETS) > :oda
         OR (CAST(TRIM(TRAILING FROM DESCART) AS VARCHAR(320) CHARACTER SET OCTETS) = :oda AND CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) >= :odc))
    PLAN (FART2_PAROLE ORDER FART2_PAROLE_DESCART) ORDER BY PAROLA, DESCART, CODART);
  DECLARE c2 CURSOR FOR (SELECT CODART, DESCART, PAROLE, CAST(TRIM(TRAILING FROM DESCART) AS VARCHAR(320) CHARACTER SET OCTETS) AS OD,
    CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) AS OC FROM FART2_PAROLE WHERE PAROLA = :W2 AND DESCART >= :da
    AND (CAST(TRIM(TRAILING FROM DESCART) AS VARCHAR(320) CHARACTER SET OCTETS) > :oda
         OR (CAST(TRIM(TRAILING FROM DESCART) AS VARCHAR(320) CHARACTER SET OCTETS) = :oda AND CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) >= :odc))
    PLAN (FART2_PAROLE ORDER FART2_PAROLE_DESCART) ORDER BY PAROLA, DESCART, CODART);
  DECLARE c3 CURSOR FOR (SELECT CODART, DESCART, PAROLE, CAST(TRIM(TRAILING FROM DESCART) AS VARCHAR(320) CHARACTER SET OCTETS) AS OD,
    CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) AS OC FROM FART2_PAROLE WHERE PAROLA = :W3 AND DESCART >= :da
    AND (CAST(TRIM(TRAILING FROM DESCART) AS VARCHAR(320) CHARACTER SET OCTETS) > :oda
         OR (CAST(TRIM(TRAILING FROM DESCART) AS VARCHAR(320) CHARACTER SET OCTETS) = :oda AND CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) >= :odc))
    PLAN (FART2_PAROLE ORDER FART2_PAROLE_DESCART) ORDER BY PAROLA, DESCART, CODART);
  DECLARE c4 CURSOR FOR (SELECT CODART, DESCART, PAROLE, CAST(TRIM(TRAILING FROM DESCART) AS VARCHAR(320) CHARACTER SET OCTETS) AS OD,
    CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) AS OC FROM FART2_PAROLE WHERE PAROLA = :W4 AND DESCART >= :da
    AND (CAST(TRIM(TRAILING FROM DESCART) AS VARCHAR(320) CHARACTER SET OCTETS) > :oda
         OR (CAST(TRIM(TRAILING FROM DESCART) AS VARCHAR(320) CHARACTER SET OCTETS) = :oda AND CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) >= :odc))
    PLAN (FART2_PAROLE ORDER FART2_PAROLE_DESCART) ORDER BY PAROLA, DESCART, CODART);
  DECLARE c5 CURSOR FOR (SELECT CODART, DESCART, PAROLE, CAST(TRIM(TRAILING FROM DESCART) AS VARCHAR(320) CHARACTER SET OCTETS) AS OD,
    CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) AS OC FROM FART2_PAROLE WHERE PAROLA = :W5 AND DESCART >= :da
    AND (CAST(TRIM(TRAILING FROM DESCART) AS VARCHAR(320) CHARACTER SET OCTETS) > :oda
         OR (CAST(TRIM(TRAILING FROM DESCART) AS VARCHAR(320) CHARACTER SET OCTETS) = :oda AND CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) >= :odc))
    PLAN (FART2_PAROLE ORDER FART2_PAROLE_DESCART) ORDER BY PAROLA, DESCART, CODART);
  DECLARE c6 CURSOR FOR (SELECT CODART, DESCART, PAROLE, CAST(TRIM(TRAILING FROM DESCART) AS VARCHAR(320) CHARACTER SET OCTETS) AS OD,
    CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) AS OC FROM FART2_PAROLE WHERE PAROLA = :W6 AND DESCART >= :da
    AND (CAST(TRIM(TRAILING FROM DESCART) AS VARCHAR(320) CHARACTER SET OCTETS) > :oda
         OR (CAST(TRIM(TRAILING FROM DESCART) AS VARCHAR(320) CHARACTER SET OCTETS) = :oda AND CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) >= :odc))
    PLAN (FART2_PAROLE ORDER FART2_PAROLE_DESCART) ORDER BY PAROLA, DESCART, CODART);
  DECLARE c7 CURSOR FOR (SELECT CODART, DESCART, PAROLE, CAST(TRIM(TRAILING FROM DESCART) AS VARCHAR(320) CHARACTER SET OCTETS) AS OD,
    CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) AS OC FROM FART2_PAROLE WHERE PAROLA = :W7 AND DESCART >= :da
    AND (CAST(TRIM(TRAILING FROM DESCART) AS VARCHAR(320) CHARACTER SET OCTETS) > :oda
         OR (CAST(TRIM(TRAILING FROM DESCART) AS VARCHAR(320) CHARACTER SET OCTETS) = :oda AND CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) >= :odc))
    PLAN (FART2_PAROLE ORDER FART2_PAROLE_DESCART) ORDER BY PAROLA, DESCART, CODART);
  DECLARE c8 CURSOR FOR (SELECT CODART, DESCART, PAROLE, CAST(TRIM(TRAILING FROM DESCART) AS VARCHAR(320) CHARACTER SET OCTETS) AS OD,
    CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) AS OC FROM FART2_PAROLE WHERE PAROLA = :W8 AND DESCART >= :da
    AND (CAST(TRIM(TRAILING FROM DESCART) AS VARCHAR(320) CHARACTER SET OCTETS) > :oda
         OR (CAST(TRIM(TRAILING FROM DESCART) AS VARCHAR(320) CHARACTER SET OCTETS) = :oda AND CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) >= :odc))
    PLAN (FART2_PAROLE ORDER FART2_PAROLE_DESCART) ORDER BY PAROLA, DESCART, CODART);
BEGIN
  da = FART2_DA_INDICE(COALESCE(DA_DESCART, ''));
  oda = CAST(TRIM(TRAILING FROM COALESCE(DA_DESCART, '')) AS VARCHAR(320) CHARACTER SET OCTETS);
  odc = CAST(TRIM(TRAILING FROM COALESCE(DA_CODART, '')) AS VARCHAR(104) CHARACTER SET OCTETS);
  -- A word not asked for is a blank, which every list of words holds.
  also1 = COALESCE(A1, ' ');
  also2 = COALESCE(A2, ' ');
  also3 = COALESCE(A3, ' ');
  also4 = COALESCE(A4, ' ');
  OPEN c1;
  FETCH c1 INTO :k1, :d1, :p1, :od1, :oc1;
  IF (ROW_COUNT = 0) THEN k1 = NULL;
  OPEN c2;
  FETCH c2 INTO :k2, :d2, :p2, :od2, :oc2;
  IF (ROW_COUNT = 0) THEN k2 = NULL;
  OPEN c3;
  FETCH c3 INTO :k3, :d3, :p3, :od3, :oc3;
  IF (ROW_COUNT = 0) THEN k3 = NULL;
  OPEN c4;
  FETCH c4 INTO :k4, :d4, :p4, :od4, :oc4;
  IF (ROW_COUNT = 0) THEN k4 = NULL;
  OPEN c5;
  FETCH c5 INTO :k5, :d5, :p5, :od5, :oc5;
  IF (ROW_COUNT = 0) THEN k5 = NULL;
  OPEN c6;
  FETCH c6 INTO :k6, :d6, :p6, :od6, :oc6;
  IF (ROW_COUNT = 0) THEN k6 = NULL;
  OPEN c7;
  FETCH c7 INTO :k7, :d7, :p7, :od7, :oc7;
  IF (ROW_COUNT = 0) THEN k7 = NULL;
  OPEN c8;
  FETCH c8 INTO :k8, :d8, :p8, :od8, :oc8;
  IF (ROW_COUNT = 0) THEN k8 = NULL;
  WHILE (1 = 1) DO
  BEGIN
    -- The first description (and code among equal ones) of the words' next rows.
    CODART = NULL;
    IF (k1 IS NOT NULL AND (CODART IS NULL OR od1 < od OR (od1 = od AND oc1 < oc))) THEN
    BEGIN
      CODART = k1;
      DESCART = d1;
      PAROLE = p1;
      od = od1;
      oc = oc1;
    END
    IF (k2 IS NOT NULL AND (CODART IS NULL OR od2 < od OR (od2 = od AND oc2 < oc))) THEN
    BEGIN
      CODART = k2;
      DESCART = d2;
      PAROLE = p2;
      od = od2;
      oc = oc2;
    END
    IF (k3 IS NOT NULL AND (CODART IS NULL OR od3 < od OR (od3 = od AND oc3 < oc))) THEN
    BEGIN
      CODART = k3;
      DESCART = d3;
      PAROLE = p3;
      od = od3;
      oc = oc3;
    END
    IF (k4 IS NOT NULL AND (CODART IS NULL OR od4 < od OR (od4 = od AND oc4 < oc))) THEN
    BEGIN
      CODART = k4;
      DESCART = d4;
      PAROLE = p4;
      od = od4;
      oc = oc4;
    END
    IF (k5 IS NOT NULL AND (CODART IS NULL OR od5 < od OR (od5 = od AND oc5 < oc))) THEN
    BEGIN
      CODART = k5;
      DESCART = d5;
      PAROLE = p5;
      od = od5;
      oc = oc5;
    END
    IF (k6 IS NOT NULL AND (CODART IS NULL OR od6 < od OR (od6 = od AND oc6 < oc))) THEN
    BEGIN
      CODART = k6;
      DESCART = d6;
      PAROLE = p6;
      od = od6;
      oc = oc6;
    END
    IF (k7 IS NOT NULL AND (CODART IS NULL OR od7 < od OR (od7 = od AND oc7 < oc))) THEN
    BEGIN
      CODART = k7;
      DESCART = d7;
      PAROLE = p7;
      od = od7;
      oc = oc7;
    END
    IF (k8 IS NOT NULL AND (CODART IS NULL OR od8 < od OR (od8 = od AND oc8 < oc))) THEN
    BEGIN
      CODART = k8;
      DESCART = d8;
      PAROLE = p8;
      od = od8;
      oc = oc8;
    END
    IF (CODART IS NULL) THEN LEAVE;
    -- The further words are checked here, where the rows read are counted.
    lette = lette + 1;
    IF (lette > MASSIMO AND dati < SCHERMO) THEN EXCEPTION E_FART2_LETTURA_OLTRE;
    IF (POSITION(also1 IN PAROLE) > 0 AND POSITION(also2 IN PAROLE) > 0
        AND POSITION(also3 IN PAROLE) > 0 AND POSITION(also4 IN PAROLE) > 0) THEN
    BEGIN
      dati = dati + 1;
      SUSPEND;
    END
    -- Past it in every word that has it (an article with two of the words comes once).
    IF (k1 = CODART) THEN
    BEGIN
      FETCH c1 INTO :k1, :d1, :p1, :od1, :oc1;
      IF (ROW_COUNT = 0) THEN k1 = NULL;
    END
    IF (k2 = CODART) THEN
    BEGIN
      FETCH c2 INTO :k2, :d2, :p2, :od2, :oc2;
      IF (ROW_COUNT = 0) THEN k2 = NULL;
    END
    IF (k3 = CODART) THEN
    BEGIN
      FETCH c3 INTO :k3, :d3, :p3, :od3, :oc3;
      IF (ROW_COUNT = 0) THEN k3 = NULL;
    END
    IF (k4 = CODART) THEN
    BEGIN
      FETCH c4 INTO :k4, :d4, :p4, :od4, :oc4;
      IF (ROW_COUNT = 0) THEN k4 = NULL;
    END
    IF (k5 = CODART) THEN
    BEGIN
      FETCH c5 INTO :k5, :d5, :p5, :od5, :oc5;
      IF (ROW_COUNT = 0) THEN k5 = NULL;
    END
    IF (k6 = CODART) THEN
    BEGIN
      FETCH c6 INTO :k6, :d6, :p6, :od6, :oc6;
      IF (ROW_COUNT = 0) THEN k6 = NULL;
    END
    IF (k7 = CODART) THEN
    BEGIN
      FETCH c7 INTO :k7, :d7, :p7, :od7, :oc7;
      IF (ROW_COUNT = 0) THEN k7 = NULL;
    END
    IF (k8 = CODART) THEN
    BEGIN
      FETCH c8 INTO :k8, :d8, :p8, :od8, :oc8;
      IF (ROW_COUNT = 0) THEN k8 = NULL;
    END
  END
  CLOSE c1;
  CLOSE c2;
  CLOSE c3;
  CLOSE c4;
  CLOSE c5;
  CLOSE c6;
  CLOSE c7;
  CLOSE c8;
END^
SET TERM ; ^
-- The articles that hold a word beginning with INIZIO (two characters or more, the beginning of
-- any number of words) and every one of up to four further beginnings of words (A1 ... A4, each
-- after a blank; NULL for none), each once with the list of its words, in code order from
-- DA_CODART on (NULL: from the first), or in the order of the descriptions (the code among equal
-- ones) from DA_DESCART on (the articles of that description from DA_CODART on), with the
-- description, and the rows of the index read so far (LETTE:
-- how small a part of them the beginning's own are). The rows of every word that begins with the
-- same two characters are read along an index by those two characters and a '/', then the code
-- (or the description, a character 0 and the code), each without its trailing blanks, so that
-- the index orders them as those of FART2 do (a value before the values that go on past it), and
-- the read ends where the two characters end: the start is the one bound the engine reads the
-- index from (with the two characters as a second bound it reads from their first row); it
-- begins where the index meets every key at or after it (FART2_DA_INDICE), and the keys before
-- are left out by their octets. The article picker reads so a beginning of more
-- words than its merged reads take (FART2_PAROLE_ARTICOLI), when they are not few and its first
-- rows hold the other words. Past MASSIMO rows read (NULL: no limit), a read that has not found
-- SCHERMO articles (a screenful) stops with E_FART2_LETTURA_OLTRE, and one given no SCHERMO (a
-- probe of its first rows) ends with a row whose CODART is NULL.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE FART2_INIZIO_ARTICOLI (
  INIZIO VARCHAR(40), A1 VARCHAR(41), A2 VARCHAR(41), A3 VARCHAR(41), A4 VARCHAR(41),
  DA_CODART CHAR(26), MASSIMO INTEGER, SCHERMO INTEGER)
RETURNS (CODART CHAR(26), PAROLE VARCHAR(120), LETTE INTEGER)
AS
  DECLARE two VARCHAR(3);
  DECLARE da VARCHAR(29);
  DECLARE lo VARCHAR(29);
  DECLARE oda VARCHAR(116) CHARACTER SET OCTETS;
  DECLARE k VARCHAR(29);
  DECLARE w VARCHAR(40);
  DECLARE last CHAR(26);
  DECLARE also1 VARCHAR(41);
  DECLARE also2 VARCHAR(41);
  DECLARE also3 VARCHAR(41);
  DECLARE also4 VARCHAR(41);
  DECLARE dati INTEGER = 0;
BEGIN
  two = SUBSTRING(INIZIO FROM 1 FOR 2) || '/';
  da = two || COALESCE(TRIM(TRAILING FROM DA_CODART), '');
  lo = FART2_DA_INDICE(da);
  oda = CAST(da AS VARCHAR(116) CHARACTER SET OCTETS);
  -- A word not asked for is a blank, which every list of words holds.
  also1 = COALESCE(A1, ' ');
  also2 = COALESCE(A2, ' ');
  also3 = COALESCE(A3, ' ');
  also4 = COALESCE(A4, ' ');
  LETTE = 0;
  -- From the start on (the one bound the index is read from), as far as the key begins with the
  -- two characters.
  FOR SELECT SUBSTRING(PAROLA FROM 1 FOR 2) || '/' || TRIM(TRAILING FROM CODART), PAROLA, CODART, PAROLE
    FROM FART2_PAROLE
    WHERE SUBSTRING(PAROLA FROM 1 FOR 2) || '/' || TRIM(TRAILING FROM CODART) >= :lo
      AND CAST(SUBSTRING(PAROLA FROM 1 FOR 2) || '/' || TRIM(TRAILING FROM CODART)
               AS VARCHAR(116) CHARACTER SET OCTETS) >= :oda
    PLAN (FART2_PAROLE ORDER FART2_PAROLE_DUE_CODART)
    ORDER BY SUBSTRING(PAROLA FROM 1 FOR 2) || '/' || TRIM(TRAILING FROM CODART)
    INTO :k, :w, :CODART, :PAROLE
  DO
  BEGIN
    IF (k NOT STARTING WITH two) THEN LEAVE;
    LETTE = LETTE + 1;
    IF (LETTE > MASSIMO) THEN
    BEGIN
      -- Past the limit: a read of the list stops short of its screenful, a probe ends with a
      -- row without an article.
      IF (dati < SCHERMO) THEN EXCEPTION E_FART2_LETTURA_OLTRE;
      IF (SCHERMO IS NULL) THEN
      BEGIN
        CODART = NULL;
        PAROLE = NULL;
        SUSPEND;
        LEAVE;
      END
    END
    -- An article with two of the words comes once: its rows are next to each other.
    IF (w STARTING WITH INIZIO AND POSITION(also1 IN PAROLE) > 0 AND POSITION(also2 IN PAROLE) > 0
        AND POSITION(also3 IN PAROLE) > 0 AND POSITION(also4 IN PAROLE) > 0
        AND CODART IS DISTINCT FROM last) THEN
    BEGIN
      last = CODART;
      dati = dati + 1;
      SUSPEND;
    END
  END
END^
SET TERM ; ^
SET TERM ^ ;
CREATE OR ALTER PROCEDURE FART2_INIZIO_DESCRITTI (
  INIZIO VARCHAR(40), A1 VARCHAR(41), A2 VARCHAR(41), A3 VARCHAR(41), A4 VARCHAR(41),
  DA_DESCART CHAR(80), DA_CODART CHAR(26), MASSIMO INTEGER, SCHERMO INTEGER)
RETURNS (CODART CHAR(26), PAROLE VARCHAR(120), DESCART CHAR(80), LETTE INTEGER)
AS
  DECLARE two VARCHAR(3);
  DECLARE da VARCHAR(110);
  DECLARE lo VARCHAR(110);
  DECLARE oda VARCHAR(440) CHARACTER SET OCTETS;
  DECLARE k VARCHAR(110);
  DECLARE w VARCHAR(40);
  DECLARE last CHAR(26);
  DECLARE also1 VARCHAR(41);
  DECLARE also2 VARCHAR(41);
  DECLARE also3 VARCHAR(41);
  DECLARE also4 VARCHAR(41);
  DECLARE dati INTEGER = 0;
BEGIN
  two = SUBSTRING(INIZIO FROM 1 FOR 2) || '/';
  da = two || COALESCE(TRIM(TRAILING FROM DA_DESCART)
                       || COALESCE(ASCII_CHAR(0) || TRIM(TRAILING FROM DA_CODART), ''), '');
  lo = FART2_DA_INDICE(da);
  oda = CAST(da AS VARCHAR(440) CHARACTER SET OCTETS);
  -- A word not asked for is a blank, which every list of words holds.
  also1 = COALESCE(A1, ' ');
  also2 = COALESCE(A2, ' ');
  also3 = COALESCE(A3, ' ');
  also4 = COALESCE(A4, ' ');
  LETTE = 0;
  -- From the start on (the one bound the index is read from), as far as the key begins with the
  -- two characters.
  FOR SELECT SUBSTRING(PAROLA FROM 1 FOR 2) || '/' || TRIM(TRAILING FROM DESCART) || ASCII_CHAR(0)
      || TRIM(TRAILING FROM CODART), PAROLA, CODART, PAROLE, DESCART
    FROM FART2_PAROLE
    WHERE SUBSTRING(PAROLA FROM 1 FOR 2) || '/' || TRIM(TRAILING FROM DESCART) || ASCII_CHAR(0)
      || TRIM(TRAILING FROM CODART) >= :lo
      AND CAST(SUBSTRING(PAROLA FROM 1 FOR 2) || '/' || TRIM(TRAILING FROM DESCART) || ASCII_CHAR(0)
               || TRIM(TRAILING FROM CODART) AS VARCHAR(440) CHARACTER SET OCTETS) >= :oda
    PLAN (FART2_PAROLE ORDER FART2_PAROLE_DUE_DESCART)
    ORDER BY SUBSTRING(PAROLA FROM 1 FOR 2) || '/' || TRIM(TRAILING FROM DESCART) || ASCII_CHAR(0)
      || TRIM(TRAILING FROM CODART)
    INTO :k, :w, :CODART, :PAROLE, :DESCART
  DO
  BEGIN
    IF (k NOT STARTING WITH two) THEN LEAVE;
    LETTE = LETTE + 1;
    IF (LETTE > MASSIMO) THEN
    BEGIN
      -- Past the limit: a read of the list stops short of its screenful, a probe ends with a
      -- row without an article.
      IF (dati < SCHERMO) THEN EXCEPTION E_FART2_LETTURA_OLTRE;
      IF (SCHERMO IS NULL) THEN
      BEGIN
        CODART = NULL;
        PAROLE = NULL;
        SUSPEND;
        LEAVE;
      END
    END
    -- An article with two of the words comes once: its rows are next to each other.
    IF (w STARTING WITH INIZIO AND POSITION(also1 IN PAROLE) > 0 AND POSITION(also2 IN PAROLE) > 0
        AND POSITION(also3 IN PAROLE) > 0 AND POSITION(also4 IN PAROLE) > 0
        AND CODART IS DISTINCT FROM last) THEN
    BEGIN
      last = CODART;
      dati = dati + 1;
      SUSPEND;
    END
  END
END^
SET TERM ; ^
-- The articles that hold a word beginning with each of two or three beginnings (T1 ... T3; NULL
-- for none) and every one of up to four further beginnings of words (A1 ... A4, each after a
-- blank; NULL for none), each once with the list of its words, in code order from DA_CODART on
-- (NULL: from the first), or in the order of the descriptions (the code among equal ones) from
-- DA_DESCART on (the articles of that description from DA_CODART on; NULL: all of them), with
-- the description. V1 ... V3 are the words each beginning begins (FART2_VOCABOLI: a word no
-- article holds any more may be among them), separated by a blank.
-- The words' rows are not read one after the other: the first row of one beginning's words from
-- where the list has got to is sought along the index, and when its article lacks another
-- beginning, the first row of that one's words past it, and so on; an article that has them all
-- is the list's next. The words of a search often stand together only in some parts of the
-- list's order (a kind of article with a measure of its own), and the rows between are leapt over
-- in a few seeks, where reading one word's rows reads them all. A read given MASSIMO seeks at
-- most so many rows before it has found SCHERMO articles (a screenful), and then stops with
-- E_FART2_LETTURA_OLTRE: the picker reads the least common word whole instead (NULL: no limit).
-- The order is the index's (a value without its trailing blanks, character by character), which
-- the seeks follow by the octets of the values: each seeks from where the index meets every
-- value at or after the key (FART2_DA_INDICE).
SET TERM ^ ;
CREATE OR ALTER PROCEDURE FART2_INSIEME_ARTICOLI (
  T1 VARCHAR(40), T2 VARCHAR(40), T3 VARCHAR(40),
  V1 VARCHAR(330), V2 VARCHAR(330), V3 VARCHAR(330),
  A1 VARCHAR(41), A2 VARCHAR(41), A3 VARCHAR(41), A4 VARCHAR(41), DA_CODART CHAR(26),
  MASSIMO INTEGER, SCHERMO INTEGER)
RETURNS (CODART CHAR(26), PAROLE VARCHAR(120))
AS
  DECLARE k CHAR(26);
  DECLARE lok VARCHAR(26);
  DECLARE ok VARCHAR(104) CHARACTER SET OCTETS;
  DECLARE oc VARCHAR(104) CHARACTER SET OCTETS;
  DECLARE ofk VARCHAR(104) CHARACTER SET OCTETS;
  DECLARE past SMALLINT = 0;
  DECLARE t SMALLINT = 1;
  DECLARE v VARCHAR(331);
  DECLARE w VARCHAR(40);
  DECLARE i INTEGER;
  DECLARE j INTEGER;
  DECLARE fk CHAR(26);
  DECLARE fp VARCHAR(120);
  DECLARE also1 VARCHAR(41);
  DECLARE also2 VARCHAR(41);
  DECLARE also3 VARCHAR(41);
  DECLARE also4 VARCHAR(41);
  DECLARE lette INTEGER = 0;
  DECLARE dati INTEGER = 0;
BEGIN
  k = COALESCE(DA_CODART, '');
  lok = FART2_DA_INDICE(k);
  ok = CAST(TRIM(TRAILING FROM k) AS VARCHAR(104) CHARACTER SET OCTETS);
  -- A word not asked for is a blank, which every list of words holds.
  also1 = COALESCE(A1, ' ');
  also2 = COALESCE(A2, ' ');
  also3 = COALESCE(A3, ' ');
  also4 = COALESCE(A4, ' ');
  WHILE (1 = 1) DO
  BEGIN
    -- The first article from the key on (past it once one is read) with one of the t-th
    -- beginning's words: the first among its words' first.
    v = DECODE(t, 1, V1, 2, V2, V3) || ' ';
    CODART = NULL;
    i = 1;
    WHILE (i < CHAR_LENGTH(v)) DO
    BEGIN
      j = POSITION(' ', v, i);
      w = SUBSTRING(v FROM i FOR j - i);
      i = j + 1;
      fk = NULL;
      SELECT FIRST 1 CODART, PAROLE, CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS)
        FROM FART2_PAROLE
        WHERE PAROLA = :w AND CODART >= :lok
          AND CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) >= :ok
          AND (:past = 0 OR CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) > :ok)
        PLAN (FART2_PAROLE ORDER PK_FART2_PAROLE) ORDER BY PAROLA, CODART
        INTO :fk, :fp, :ofk;
      lette = lette + 1;
      IF (lette > MASSIMO AND dati < SCHERMO) THEN EXCEPTION E_FART2_LETTURA_OLTRE;
      IF (fk IS NOT NULL AND (CODART IS NULL OR ofk < oc)) THEN
      BEGIN
        CODART = fk;
        PAROLE = fp;
        oc = ofk;
      END
    END
    -- None: no further article has them all.
    IF (CODART IS NULL) THEN LEAVE;
    k = CODART;
    lok = FART2_DA_INDICE(k);
    ok = oc;
    past = 1;
    -- Next the first beginning it lacks, from there; if it has them all, the same one.
    IF (POSITION(' ' || T1 IN PAROLE) = 0) THEN t = 1;
    ELSE IF (T2 IS NOT NULL AND POSITION(' ' || T2 IN PAROLE) = 0) THEN t = 2;
    ELSE IF (T3 IS NOT NULL AND POSITION(' ' || T3 IN PAROLE) = 0) THEN t = 3;
    ELSE IF (POSITION(also1 IN PAROLE) > 0 AND POSITION(also2 IN PAROLE) > 0
             AND POSITION(also3 IN PAROLE) > 0 AND POSITION(also4 IN PAROLE) > 0) THEN
    BEGIN
      dati = dati + 1;
      SUSPEND;
    END
  END
END^
SET TERM ; ^
SET TERM ^ ;
CREATE OR ALTER PROCEDURE FART2_INSIEME_DESCRITTI (
  T1 VARCHAR(40), T2 VARCHAR(40), T3 VARCHAR(40),
  V1 VARCHAR(330), V2 VARCHAR(330), V3 VARCHAR(330),
  A1 VARCHAR(41), A2 VARCHAR(41), A3 VARCHAR(41), A4 VARCHAR(41), DA_DESCART CHAR(80),
  DA_CODART CHAR(26), MASSIMO INTEGER, SCHERMO INTEGER)
RETURNS (CODART CHAR(26), PAROLE VARCHAR(120), DESCART CHAR(80))
AS
  DECLARE k CHAR(80);
  DECLARE c CHAR(26) = '';
  DECLARE lok VARCHAR(80);
  DECLARE ok VARCHAR(320) CHARACTER SET OCTETS;
  DECLARE oc VARCHAR(104) CHARACTER SET OCTETS;
  DECLARE od VARCHAR(320) CHARACTER SET OCTETS;
  DECLARE ofd VARCHAR(320) CHARACTER SET OCTETS;
  DECLARE ofk VARCHAR(104) CHARACTER SET OCTETS;
  DECLARE oc2 VARCHAR(104) CHARACTER SET OCTETS;
  DECLARE past SMALLINT = 0;
  DECLARE t SMALLINT = 1;
  DECLARE v VARCHAR(331);
  DECLARE w VARCHAR(40);
  DECLARE i INTEGER;
  DECLARE j INTEGER;
  DECLARE fk CHAR(26);
  DECLARE fd CHAR(80);
  DECLARE fp VARCHAR(120);
  DECLARE also1 VARCHAR(41);
  DECLARE also2 VARCHAR(41);
  DECLARE also3 VARCHAR(41);
  DECLARE also4 VARCHAR(41);
  DECLARE lette INTEGER = 0;
  DECLARE dati INTEGER = 0;
BEGIN
  k = COALESCE(DA_DESCART, '');
  c = COALESCE(DA_CODART, '');
  lok = FART2_DA_INDICE(k);
  ok = CAST(TRIM(TRAILING FROM k) AS VARCHAR(320) CHARACTER SET OCTETS);
  oc = CAST(TRIM(TRAILING FROM c) AS VARCHAR(104) CHARACTER SET OCTETS);
  -- A word not asked for is a blank, which every list of words holds.
  also1 = COALESCE(A1, ' ');
  also2 = COALESCE(A2, ' ');
  also3 = COALESCE(A3, ' ');
  also4 = COALESCE(A4, ' ');
  WHILE (1 = 1) DO
  BEGIN
    -- The first article from the key (description and code) on, past it once one is read, with
    -- one of the t-th beginning's words: the first among its words' first.
    v = DECODE(t, 1, V1, 2, V2, V3) || ' ';
    CODART = NULL;
    i = 1;
    WHILE (i < CHAR_LENGTH(v)) DO
    BEGIN
      j = POSITION(' ', v, i);
      w = SUBSTRING(v FROM i FOR j - i);
      i = j + 1;
      fk = NULL;
      SELECT FIRST 1 CODART, DESCART, PAROLE,
          CAST(TRIM(TRAILING FROM DESCART) AS VARCHAR(320) CHARACTER SET OCTETS),
          CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS)
        FROM FART2_PAROLE
        WHERE PAROLA = :w AND DESCART >= :lok
          AND (CAST(TRIM(TRAILING FROM DESCART) AS VARCHAR(320) CHARACTER SET OCTETS) > :ok
               OR (CAST(TRIM(TRAILING FROM DESCART) AS VARCHAR(320) CHARACTER SET OCTETS) = :ok
                   AND (CAST(TRIM(TRAILING FROM CODART) AS VARCHAR(104) CHARACTER SET OCTETS) > :oc
                        OR (:past = 0 AND CODART = :c))))
        PLAN (FART2_PAROLE ORDER FART2_PAROLE_DESCART) ORDER BY PAROLA, DESCART, CODART
        INTO :fk, :fd, :fp, :ofd, :ofk;
      lette = lette + 1;
      IF (lette > MASSIMO AND dati < SCHERMO) THEN EXCEPTION E_FART2_LETTURA_OLTRE;
      IF (fk IS NOT NULL AND (CODART IS NULL OR ofd < od OR (ofd = od AND ofk < oc2))) THEN
      BEGIN
        CODART = fk;
        DESCART = fd;
        PAROLE = fp;
        od = ofd;
        oc2 = ofk;
      END
    END
    -- None: no further article has them all.
    IF (CODART IS NULL) THEN LEAVE;
    k = DESCART;
    c = CODART;
    lok = FART2_DA_INDICE(k);
    ok = od;
    oc = oc2;
    past = 1;
    -- Next the first beginning it lacks, from there; if it has them all, the same one.
    IF (POSITION(' ' || T1 IN PAROLE) = 0) THEN t = 1;
    ELSE IF (T2 IS NOT NULL AND POSITION(' ' || T2 IN PAROLE) = 0) THEN t = 2;
    ELSE IF (T3 IS NOT NULL AND POSITION(' ' || T3 IN PAROLE) = 0) THEN t = 3;
    ELSE IF (POSITION(also1 IN PAROLE) > 0 AND POSITION(also2 IN PAROLE) > 0
             AND POSITION(also3 IN PAROLE) > 0 AND POSITION(also4 IN PAROLE) > 0) THEN
    BEGIN
      dati = dati + 1;
      SUSPEND;
    END
  END
END^
SET TERM ; ^
DROP INDEX FART2_PAROLE_INIZIO_CODART;
DROP INDEX FART2_PAROLE_INIZIO_DESCART;
