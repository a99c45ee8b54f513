-- Default guard passwords, stored as argon2id hashes only. The program hashes them anew, with
-- salts of its own, as soon as it has created a database: these shared hashes stay only in
-- databases built from the scripts alone (the tests' template).
INSERT INTO FPWDSET (PW_NOME, PW_HASH, PW_DATA_VAR) VALUES ('SUPERVISORE',
  '$argon2id$v=19$m=65536,t=2,p=1$c9HT4gEUZ5Qb45Bz47Q8mg$eg1fCUTu3y64ZKH34sXw3UBa3esclfhhhdsS6Kc6Fmo', '1900-01-01');
INSERT INTO FPWDSET (PW_NOME, PW_HASH, PW_DATA_VAR) VALUES ('DITTA',
  '$argon2id$v=19$m=65536,t=2,p=1$gBJvV1JNtJVD/n0U7My0DA$Zqk7s1tzCibQmQQl/sYnGGCli7PYoBZhIGVvOxZpI/w', '1900-01-01');
