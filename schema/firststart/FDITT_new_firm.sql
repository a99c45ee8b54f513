-- A new installation starts with an empty firm row: its empty name and VAT number make the
-- main window ask for the firm's data before work starts, and its currency lets amounts be
-- rounded from the first minute; a firm starts "not in liquidation", the state its e-invoices
-- declare with its register data. Test databases are built without this folder.
INSERT INTO FDITT (CODDITTA, CODGRUPPO, NAZIONE, VALUTA, NDECIMALIU, NDECIMALIT, FLAG3, FLAG4, CAPITALESOC,
                   STATOLIQUI)
VALUES (1, 0, 'IT', 'EU', 5, 2, 0, '1900-01-01 00:00:00', 0, 'LN');
