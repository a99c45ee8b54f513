-- The articles whose descriptions hold a letter whose upper case is two or three letters, their
-- words written again by the word index's procedure of 0181. Only those: a large catalogue is
-- read once, and only the descriptions with a letter beyond ASCII are looked into.
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE c CHAR(26);
  DECLARE d CHAR(80);
  DECLARE keys VARCHAR(102);
BEGIN
  keys = 'ßŉǰΐΰևẖẗẘẙẚὐὒὔὖᾀᾁ'
    || 'ᾂᾃᾄᾅᾆᾇᾈᾉᾊᾋᾌᾍᾎᾏᾐᾑᾒ'
    || 'ᾓᾔᾕᾖᾗᾘᾙᾚᾛᾜᾝᾞᾟᾠᾡᾢᾣ'
    || 'ᾤᾥᾦᾧᾨᾩᾪᾫᾬᾭᾮᾯᾲᾳᾴᾶᾷ'
    || 'ᾼῂῃῄῆῇῌῒΐῖῗῢΰῤῦῧῲ'
    || 'ῳῴῶῷῼﬀﬁﬂﬃﬄﬅﬆﬓﬔﬕﬖﬗ';
  FOR SELECT CODART, DESCART FROM FART2
    WHERE OCTET_LENGTH(DESCART) > CHAR_LENGTH(DESCART) AND DESCART SIMILAR TO '%[' || :keys || ']%'
    INTO :c, :d
  DO
  BEGIN
    DELETE FROM FART2_PAROLE WHERE CODART = :c;
    EXECUTE PROCEDURE FART2_PAROLE_SCRIVI(:c, :d);
  END
END^
SET TERM ; ^
