-- The schema migrations applied to this database (schema/migrations/NNNN_*.sql): the highest
-- VERSION is the database's version. A new database records the highest migration present
-- when it was built, since these scripts already hold that schema.
CREATE TABLE SCHEMA_VERSION (
  VERSION INTEGER NOT NULL,
  APPLIED_ON TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL,
  CONSTRAINT PK_SCHEMA_VERSION PRIMARY KEY (VERSION)
);
