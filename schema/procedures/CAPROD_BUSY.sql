-- The hours of a segment of a line already taken by the slots of the assembly-line planner:
-- the slots of the line, segment kind (P_MOP "M" morning, "P" afternoon) and day, each at the
-- cadence of its order, or at the line's P_CADENZA when the order has none. One row.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE CAPROD_BUSY (P_LINEA CHAR(16), P_MOP CHAR(1), P_DATA DATE, P_CADENZA NUMERIC(18,4))
RETURNS (ORE_OCCUPATE NUMERIC(18,8))
AS
BEGIN
  SELECT SUM(C.CR_QTA_ESEGUITA / CASE WHEN COALESCE(P.DP_CADENZA, 0) = 0 THEN :P_CADENZA ELSE P.DP_CADENZA END)
    FROM FCAPROD C
    JOIN FPPRODUZ P ON P.DP_TIPORDP = C.CR_TIPO AND P.DP_NUMORDP = C.CR_NUMERO
    WHERE C.CR_LINEA = :P_LINEA AND C.CR_MOP = :P_MOP AND C.CR_DATA_PROD = :P_DATA
    INTO :ORE_OCCUPATE;
  ORE_OCCUPATE = COALESCE(ORE_OCCUPATE, 0);
  SUSPEND;
END^
SET TERM ; ^
