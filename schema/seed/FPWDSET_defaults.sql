-- The firm's default guard password, stored as an argon2id hash only. The program hashes it
-- anew, with a salt of its own, as soon as it has created a database: this shared hash stays
-- only in databases built from the scripts alone (the tests' template). The supervisor's
-- password has no start value: the supervisor sets it from the program.
INSERT INTO FPWDSET (PW_NOME, PW_HASH, PW_DATA_VAR) VALUES ('DITTA',
  '$argon2id$v=19$m=65536,t=2,p=1$gBJvV1JNtJVD/n0U7My0DA$Zqk7s1tzCibQmQQl/sYnGGCli7PYoBZhIGVvOxZpI/w', '1900-01-01');
