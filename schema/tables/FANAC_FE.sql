-- A customer's e-invoice address: recipient code of the exchange system and certified e-mail
-- ("@" alone records that the customer has none).
CREATE TABLE FANAC_FE (
    C_CLIFOR CHAR(15) NOT NULL,
    CODDESTI CHAR(7),
    EMAILPEC VARCHAR(70),
    CONSTRAINT PK_FANAC_FE PRIMARY KEY (C_CLIFOR)
);
