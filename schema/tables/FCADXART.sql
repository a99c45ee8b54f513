-- The cadence (pieces per hour) of an article on an assembly line or work centre, kept by the
-- confirmation of an order entering a plan and proposed at the next one.
CREATE TABLE FCADXART (
    CA_CODART CHAR(26) NOT NULL,
    CA_LINEA CHAR(16) NOT NULL,
    CA_CADENZA NUMERIC(18,4),
    CONSTRAINT PK_FCADXART PRIMARY KEY (CA_CODART, CA_LINEA)
);
