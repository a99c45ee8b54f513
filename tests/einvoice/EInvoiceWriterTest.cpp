/*
 * Builds invoices for public bodies (FPA12) and between businesses (FPR12), and holds the writers
 * to golden files, to the FatturaPA schemas as xmllint reads them, and to exact error texts. The
 * helpers at the top fill a setup, a seller and the sections; paInvoice and b2bInvoice join them
 * into complete writers, which many tests then change in one point. A writer takes its sections
 * first, then goes through Validate and SaveXml, or through BuildXml alone when a test wants the
 * lines of an unfinished invoice. The fixture points the shared Settings at a temporary folder for
 * the length of a test. The last two tests need neither writer nor folder: they check the text
 * functions directly.
 */
#include "einvoice/EInvoiceWriter.h"

#include "app/util/Settings.h"
#include "einvoice/EInvoiceSchema.h"
#include "einvoice/EInvoiceText.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

const QString SchemaFolder = test::sourceDir() + QStringLiteral("/fatturapa/");
const QString Schema12 = QStringLiteral("Schema_del_file_xml_FatturaPA_versione_1.2.xsd");
const QString Schema122 = QStringLiteral("Schema_del_file_xml_FatturaPA_v1.2.2.xsd");

// Gives the bytes unchanged, or an empty array when the file cannot be opened. A missing file and
// an empty one look the same, so a caller that depends on the file asserts that the result is not
// empty.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// xmllint's verdict on a file: empty when it is well-formed and, for each schema given, valid.
// The schema's import of the signature schema is served from the local copy (no network).
QString xmllint(const QString& path, const QStringList& schemas) {
    // A missing tool gives a verdict that is not empty, so the tests that save a file fail with
    // this advice instead of passing unchecked.
    if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        return QStringLiteral("xmllint is missing: scripts/install.sh installs libxml2-utils");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XML_CATALOG_FILES"), SchemaFolder + QStringLiteral("catalog.xml"));
    // The first run carries no schema and checks only that the file is well-formed. A call with
    // two schemas therefore starts xmllint three times, and the faults of the runs are joined in
    // one verdict.
    QStringList runs{QString()};
    runs << schemas;
    QString verdict;
    for (const QString& schema : runs) {
        QStringList args{QStringLiteral("--nonet"), QStringLiteral("--noout")};
        if (!schema.isEmpty()) args << QStringLiteral("--schema") << SchemaFolder + schema;
        args << path;
        QProcess p;
        p.setProcessEnvironment(env);
        // xmllint writes its messages to the error channel; merged with the output, they come back
        // from readAll and end up in the verdict.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("xmllint"), args);
        // There is no time limit: the exit code read below has a meaning only once the process has
        // ended.
        p.waitForFinished(-1);
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            verdict += (schema.isEmpty() ? QStringLiteral("well-formed") : schema) + QStringLiteral(": ") +
                       QString::fromUtf8(p.readAll());
    }
    return verdict;
}

// The text of every element named `name`, as a reader of the file sees it.
QStringList parsedValues(const QByteArray& xml, const QString& name) {
    QStringList values;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        // readElementText moves the reader to the end of the element, so the loop goes on from
        // there. It takes elements that hold text only: a child element inside would raise an
        // error in the reader.
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == name) values << r.readElementText();
    }
    // The loop also ends at the first error, so without this check a broken file would pass for
    // one with fewer values.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return values;
}

// The invoice as UTF-8 with a CRLF after each line, made in memory. It asks for neither Validate
// nor an output folder, so it also serves writers that lack a seller or a buyer.
QByteArray bytesOf(const EInvoiceWriter& w) {
    QStringList lines;
    w.BuildXml(lines);
    QByteArray out;
    for (const QString& l : lines)
        out += l.toUtf8() + "\r\n";
    return out;
}

// Transmission data for a public body, whose recipient code has six characters. The file name is
// made of the country, fileNameCode and progressive: IT, 01234567890 and 0000A give
// IT01234567890_0000A.xml. A test that needs another name changes one of these.
EInvoiceWriterSetup paSetup() {
    EInvoiceWriterSetup s;
    s.transmitterCountry = QStringLiteral("IT");
    s.transmitterCode = QStringLiteral("01234567890");
    s.fileNameCode = QStringLiteral("01234567890");
    s.progressive = QStringLiteral("0000A");
    s.recipientCode = QStringLiteral("UFY9MH");
    return s;
}

// A complete seller, a company with its register data. The blanks around the code and the name and
// the lower-case province and country reach the writer as they stand, and the file made from them
// has to pass both schemas. The register fields are a valid set;
// TheRegisterGroupIsWrittenWholeOrRefused varies them.
PaSellerSection paSeller() {
    PaSellerSection s;
    s.IdPaese = QStringLiteral("IT");
    s.IdCodice = QStringLiteral(" 01234567890 ");
    s.Denominazione = QStringLiteral(" Rossi & Figli s.r.l.");
    s.RegimeFiscale = QStringLiteral("RF01");
    s.Indirizzo = QStringLiteral("Via Roma");
    s.NumeroCivico = QStringLiteral("12");
    s.CAP = QStringLiteral("20100");
    s.Comune = QStringLiteral("Milano");
    s.Provincia = QStringLiteral("mi");
    s.Nazione = QStringLiteral("it");
    s.Ufficio = QStringLiteral("MI");
    s.NumeroREA = QStringLiteral("123456");
    s.CapitaleSociale = QStringLiteral("10000.00");
    s.SocioUnico = QStringLiteral("SM");
    s.StatoLiquidazione = QStringLiteral("LN");
    return s;
}

// Only the four values set here are filled; stamp duty, withholding, discount, total and reasons
// stay empty until a test sets them. Dates are texts in the form of the file, year first.
GeneralDataSection general(const QString& type, const QString& date, const QString& number) {
    GeneralDataSection g;
    g.TipoDocumento = type;
    g.Divisa = QStringLiteral("EUR");
    g.Data = date;
    g.Numero = number;
    return g;
}

// The amount goes into both the unit price and the total, as for one piece without discount. A
// line with a quantity or a discount has to set PrezzoTotale again afterwards. A rate of 0.00 also
// needs a Natura, which the caller adds.
PaLineSection line(const QString& number, const QString& description, const QString& amount,
                   const QString& rate = QStringLiteral("22.00")) {
    PaLineSection l;
    l.NumeroLinea = number;
    l.Descrizione = description;
    l.PrezzoUnitario = amount;
    l.PrezzoTotale = amount;
    l.AliquotaIVA = rate;
    return l;
}

// The tax is given, not worked out: the caller keeps it in step with the rate, as in 100.00 at
// 22.00 with 22.00 of tax.
SummarySection summary(const QString& rate, const QString& taxable, const QString& tax) {
    SummarySection r;
    r.AliquotaIVA = rate;
    r.ImponibileImporto = taxable;
    r.Imposta = tax;
    return r;
}

// The invoice of the FPA12 golden file: a public body's order, a delivery note, a discounted
// line, an excluded expense and one bank transfer.
std::unique_ptr<PaInvoiceWriter> paInvoice(const EInvoiceWriterSetup& setup = paSetup()) {
    auto w = std::make_unique<PaInvoiceWriter>(setup);
    EXPECT_TRUE(w->SetCedentePrestatore(paSeller()));
    BuyerSection b;
    b.CodiceFiscale = QStringLiteral("80012345678");
    b.Denominazione = QStringLiteral("Comune di Sant'Angelo <Ufficio tecnico> ");
    b.Indirizzo = QStringLiteral("Piazza Municipio 1");
    b.CAP = QStringLiteral("00100");
    b.Comune = QStringLiteral("Roma");
    b.Provincia = QStringLiteral("RM");
    b.Nazione = QStringLiteral("IT");
    EXPECT_TRUE(w->SetCessionarioCommittente(b));

    // Bodies are counted from 1, the number that also appears in messages such as "Corpo
    // fattura[1]". The writer keeps the body; the pointer is only borrowed, and the tests never
    // delete it.
    PaInvoiceBody* body = w->GetBody(1);
    GeneralDataSection g =
        general(QStringLiteral("TD01"), QStringLiteral("2026-03-31"), QStringLiteral("FV/12"));
    // The amounts of this invoice fit together: 900.00 and 50.00 of lines, 198.00 of tax and 2.00
    // of stamp duty make the total of 1150.00, which the payment repeats. The discount of 57.50 is
    // 5% of that total. A change to one of them touches the golden file in several places.
    g.BolloVirtuale = QStringLiteral("SI");
    g.ImportoBollo = QStringLiteral("2.00");
    g.ScontoTipo = QStringLiteral("SC");
    g.ScontoPercentuale = QStringLiteral("5.00");
    g.ScontoImporto = QStringLiteral("57.50");
    g.ImportoTotaleDocumento = QStringLiteral("1150.00");
    // The second reason is filled while the first stays empty; the FPR12 invoice does the reverse,
    // so both fields are covered.
    g.Causale2 = QStringLiteral("Fornitura 100% conforme all'ordine");
    EXPECT_TRUE(body->AddDatiGeneraliDocumento(g));
    // The eight arguments are all texts told apart by position alone, so two of them swapped would
    // still compile. Here they are the kind, an empty value, the document number, its date, two
    // more empty values, then CUP and CIG.
    EXPECT_TRUE(body->AddDocumentoCorrelato(QStringLiteral("OR"), QString(), QStringLiteral("ORD-45"),
                                            QStringLiteral("2026-03-01"), QString(), QString(),
                                            QStringLiteral("CUP123"), QStringLiteral("CIG9876543")));
    // "1|2" is a range from the first to the last detail line, here both lines of the invoice.
    // DeliveryNoteLineReferences has the rules of the format.
    EXPECT_TRUE(body->AddDatiDDT(QStringLiteral("DDT 7"), QStringLiteral("1|2"), QDate(2026, 3, 15)));

    PaLineSection l1 =
        line(QStringLiteral("1"), QStringLiteral("Viti inox M6 - qualità A"), QStringLiteral("10.00000"));
    l1.CodiceTipo = QStringLiteral("INTERNO");
    l1.CodiceValore = QStringLiteral("ART-01");
    l1.Quantita = QStringLiteral("100.00000");
    l1.UnitaMisura = QStringLiteral("PZ");
    l1.ScontoTipo1 = QStringLiteral("SC");
    l1.ScontoPercentuale1 = QStringLiteral("10.00");
    l1.ScontoTipo2 = QStringLiteral("SC"); // neither percentage nor amount: no block
    // 100 pieces at 10.00 make 1000.00, less 10% is 900.00. This replaces the total that line()
    // had set equal to the unit price.
    l1.PrezzoTotale = QStringLiteral("900.00000");
    EXPECT_TRUE(body->AddDettaglioLinee(l1));
    PaLineSection l2 = line(QStringLiteral("2"), QStringLiteral("Spese di trasporto"),
                            QStringLiteral("50.00"), QStringLiteral("0.00"));
    l2.Natura = QStringLiteral("N1");
    EXPECT_TRUE(body->AddDettaglioLinee(l2));

    // There is one summary for each pair of rate and Natura among the lines: 900.00 at 22.00 gives
    // 198.00 of tax, and the 50.00 marked N1 gives none. The second summary repeats the Natura of
    // its line.
    SummarySection s1 = summary(QStringLiteral("22.00"), QStringLiteral("900.00"), QStringLiteral("198.00"));
    s1.EsigibilitaIVA = QStringLiteral("S");
    EXPECT_TRUE(body->AddDatiRiepilogo(s1));
    SummarySection s2 = summary(QStringLiteral("0.00"), QStringLiteral("50.00"), QStringLiteral("0.00"));
    s2.Natura = QStringLiteral("N1");
    s2.RiferimentoNormativo = QStringLiteral("Escluse art. 15 DPR 633/72");
    EXPECT_TRUE(body->AddDatiRiepilogo(s2));

    // The payment terms are a plain field of the body, not an Add call, so nothing is returned to
    // check here. The blanks around the code must be gone from the file for the schema to take it.
    body->CondizioniPagamento = QStringLiteral(" TP02 ");
    PaymentSection p;
    p.ModalitaPagamento = QStringLiteral("MP05");
    p.DataScadenzaPagamento = QStringLiteral("2026-04-30");
    p.ImportoPagamento = QStringLiteral("1150.00");
    p.IstitutoFinanziario = QStringLiteral(" Banca Alfa ");
    p.IBAN = QStringLiteral("IT60X0542811101000000123456");
    EXPECT_TRUE(body->AddDettaglioPagamento(p));
    return w;
}

// The public body's data with a recipient code of seven characters and a certified mail address.
// The progressive differs, so the two golden invoices also get different file names.
EInvoiceWriterSetup b2bSetup() {
    EInvoiceWriterSetup s = paSetup();
    s.progressive = QStringLiteral("0000B");
    s.recipientCode = QStringLiteral("ABC1234");
    s.recipientPec = QStringLiteral("fatture@pec.cliente.it");
    return s;
}

// The invoice of the FPR12 golden file: a professional person with a branch, a withholding tax,
// no related document and one line with administration data.
std::unique_ptr<B2bInvoiceWriter> b2bInvoice(const EInvoiceWriterSetup& setup = b2bSetup()) {
    auto w = std::make_unique<B2bInvoiceWriter>(setup);
    B2bSellerSection s;
    s.IdPaese = QStringLiteral("IT");
    s.IdCodice = QStringLiteral("01234567890");
    s.CodiceFiscale = QStringLiteral(" 01234567890"); // the VAT number again: no line
    // First name and surname are given and Denominazione stays empty: the seller is written as a
    // person, not as a company.
    s.Nome = QStringLiteral("Mario");
    s.Cognome = QStringLiteral("Rossi ");
    s.Titolo = QStringLiteral("Geom.");
    s.AlboProfessionale = QStringLiteral("Geometri");
    s.ProvinciaAlbo = QStringLiteral("MI");
    s.NumeroIscrizioneAlbo = QStringLiteral("1234");
    s.DataIscrizioneAlbo = QStringLiteral("2010-05-01");
    s.RegimeFiscale = QStringLiteral("RF01");
    s.Indirizzo = QStringLiteral("Corso Italia");
    s.NumeroCivico = QStringLiteral("5/B");
    s.CAP = QStringLiteral("20122");
    s.Comune = QStringLiteral("Milano");
    s.Provincia = QStringLiteral("MI");
    s.Nazione = QStringLiteral("IT");
    // The So fields describe the branch and fill the StabileOrganizzazione block. When they are
    // empty the block is left out, as OptionalGroupsAreLeftOut shows.
    s.SoIndirizzo = QStringLiteral("Via Verdi");
    s.SoNumeroCivico = QStringLiteral("3");
    s.SoCAP = QStringLiteral("10121");
    s.SoComune = QStringLiteral("Torino");
    s.SoProvincia = QStringLiteral("TO");
    s.SoNazione = QStringLiteral("IT");
    s.Telefono = QStringLiteral("021234567");
    s.Email = QStringLiteral("mario.rossi@example.it");
    EXPECT_TRUE(w->SetCedentePrestatore(s));
    BuyerSection b;
    b.IdPaese = QStringLiteral("IT");
    b.IdCodice = QStringLiteral("09876543210");
    b.Denominazione = QStringLiteral("Bianchi & C. S.n.c.");
    b.Indirizzo = QStringLiteral("Via Dante 7");
    b.CAP = QStringLiteral("40100");
    b.Comune = QStringLiteral("Bologna");
    b.Provincia = QStringLiteral("BO");
    b.Nazione = QStringLiteral("IT");
    EXPECT_TRUE(w->SetCessionarioCommittente(b));

    B2bInvoiceBody* body = w->GetBody(1);
    GeneralDataSection g =
        general(QStringLiteral("TD01"), QStringLiteral("2026-04-10"), QStringLiteral("B2B-3"));
    // The withholding is 20% of the 100.00 taxable amount, so 20.00. The document total stays
    // 122.00; what the buyer pays is 122.00 less 20.00, the 102.00 of the payment below.
    g.TipoRitenuta = QStringLiteral("RT01");
    g.ImportoRitenuta = QStringLiteral("20.00");
    g.AliquotaRitenuta = QStringLiteral("20.00");
    g.CausalePagamento = QStringLiteral("A");
    g.ImportoTotaleDocumento = QStringLiteral("122.00");
    g.Causale1 = QStringLiteral("Prestazione professionale");
    EXPECT_TRUE(body->AddDatiGeneraliDocumento(g));
    // A known kind without a document number is accepted and writes no block.
    // RelatedDocumentOfAnUnknownKind relies on it when it finds no DatiOrdineAcquisto in the file.
    EXPECT_TRUE(body->AddDocumentoCorrelato(QStringLiteral("OR"), QString(), QString(),
                                            QStringLiteral("2026-01-01"), QString(), QString(), QString(),
                                            QString()));
    // Line references made of blanks are accepted just like empty ones.
    EXPECT_TRUE(body->AddDatiDDT(QStringLiteral("12"), QStringLiteral("  "), QDate(2026, 4, 1)));

    B2bLineSection l;
    // Assigns only the part of the line that both kinds of invoice share, which lets line() serve
    // here too. It overwrites every field of that part, so it has to come before Quantita and the
    // other values set below; the fields of the B2B line itself keep their defaults.
    static_cast<PaLineSection&>(l) =
        line(QStringLiteral("1"), QStringLiteral("Consulenza tecnica"), QStringLiteral("100.00"));
    l.Quantita = QStringLiteral("1.00");
    l.Ritenuta = QStringLiteral("SI");
    l.RiferimentoAmministrazione = QStringLiteral("RIF-7");
    // The four values are filled by position, and the third is left empty here.
    l.AltriDatiGestionali[0] = {QStringLiteral("INTENTO"), QStringLiteral("Dich. 12"), QString(),
                                QStringLiteral("2026-01-10")};
    EXPECT_TRUE(body->AddDettaglioLinee(l));
    SummarySection r = summary(QStringLiteral("22.00"), QStringLiteral("100.00"), QStringLiteral("22.00"));
    r.EsigibilitaIVA = QStringLiteral("I");
    EXPECT_TRUE(body->AddDatiRiepilogo(r));

    body->CondizioniPagamento = QStringLiteral("TP02");
    PaymentSection p;
    p.Beneficiario = QStringLiteral("Mario Rossi");
    p.ModalitaPagamento = QStringLiteral("MP05");
    p.DataRiferimentoTerminiPagamento = QStringLiteral("2026-04-10");
    p.GiorniTerminiPagamento = QStringLiteral("30");
    p.ImportoPagamento = QStringLiteral("102.00");
    p.IBAN = QStringLiteral("IT60X0542811101000000123456");
    EXPECT_TRUE(body->AddDettaglioPagamento(p));
    return w;
}

// Gives each test an output folder of its own. googletest makes a new fixture for each test, so
// the files of one test are never seen by the next.
class EInvoiceWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Settings() is shared by the whole program. Its folder is kept here and put back in
        // TearDown, or later tests would write to a folder that is already deleted. The closing
        // slash matters: the name of the output folder is appended directly to this text.
        saved = Settings().ProgramFolder;
        Settings().ProgramFolder = dir.path() + QLatin1Char('/');
    }
    void TearDown() override { Settings().ProgramFolder = saved; }

    // Validates and saves; the path of the file, checked against the schemas given.
    QString save(EInvoiceWriter& w, const QStringList& schemas = {Schema122}) {
        // The expectations do not stop the test, so one failure can show Validate's message,
        // SaveXml's and xmllint's verdict together. Validate alone does not promise a file: the
        // file name is judged in SaveXml, as WithoutTransmissionDataNothingIsWritten shows.
        EXPECT_TRUE(w.Validate()) << w.GetLastError(false).toStdString();
        const QString path = w.SaveXml();
        EXPECT_FALSE(path.isEmpty()) << w.GetLastError(false).toStdString();
        EXPECT_EQ(xmllint(path, schemas), QString());
        return path;
    }

    // Removed with all its files when the fixture is destroyed at the end of the test.
    QTemporaryDir dir;
    QString saved;
};

TEST_F(EInvoiceWriterTest, GoldenFilesByteForByte) {
    struct Case {
        const char* golden;
        // A function and not a finished writer, so that the expectations inside paInvoice and
        // b2bInvoice run under the SCOPED_TRACE of their case and a failure names the golden file.
        std::function<std::unique_ptr<EInvoiceWriter>()> make;
        QString folder;
        QString name;
    };
    const Case cases[] = {
        {"pa.xml", [] { return paInvoice(); }, QStringLiteral("FATTURE_PA_OUT/"),
         QStringLiteral("IT01234567890_0000A.xml")},
        {"b2b.xml", [] { return b2bInvoice(); }, QStringLiteral("FATTURE_FE_OUT/"),
         QStringLiteral("IT01234567890_0000B.xml")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        auto w = c.make();
        // The name is known from the setup before anything is written.
        EXPECT_EQ(w->GetFileName(), c.name);
        const QString path = save(*w, {Schema12, Schema122});
        // Each kind of invoice has its own folder below the program folder, and SaveXml creates
        // it: the temporary folder starts empty.
        EXPECT_EQ(path, dir.path() + QLatin1Char('/') + c.folder + c.name);
        const QByteArray golden =
            readFile(test::sourceDir() + QStringLiteral("/tests/einvoice/golden/") + QLatin1String(c.golden));
        // readFile gives empty bytes for a file it cannot open; stopping here tells a missing
        // golden file apart from a wrong output.
        ASSERT_FALSE(golden.isEmpty());
        // Compared as std::string, so that a failure prints the text of the files. Line ends and
        // indentation count too.
        EXPECT_EQ(readFile(path).toStdString(), golden.toStdString());
        // A reader takes the whole file.
        EXPECT_EQ(parsedValues(golden, QStringLiteral("TipoDocumento")), QStringList{QStringLiteral("TD01")});
    }
}

// A run checks each file's content where it lies in memory: the verdict and the words are those
// of the check of the file on disk.
TEST_F(EInvoiceWriterTest, TheContentIsCheckedInMemoryAsOnDisk) {
    const QByteArray golden = readFile(test::sourceDir() + QStringLiteral("/tests/einvoice/golden/b2b.xml"));
    ASSERT_FALSE(golden.isEmpty());
    QByteArray unknownType = golden;
    unknownType.replace("<TipoDocumento>TD01</TipoDocumento>", "<TipoDocumento>TD99</TipoDocumento>");
    // replace does nothing when the text is not found. If the golden file changed its document
    // type, the case would otherwise test a valid file without anyone noticing.
    ASSERT_NE(unknownType, golden);
    const struct {
        const char* name;
        QByteArray content;
        bool valid;
        bool namesLine; // the words name the line of the first error
        QString words;  // what the operator reads: the field, why, and the value
    } cases[] = {
        {"valid", golden, true, false, QString()},
        {"not in the schema", unknownType, false, true,
         QStringLiteral("il campo TipoDocumento (riga 77) ha un valore non ammesso: \"TD99\"")},
        {"cut short", golden.left(golden.size() / 2), false, false,
         QStringLiteral("il file XML non è leggibile o non è completo")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.path() + QStringLiteral("/checked.xml");
        QFile file(path);
        // The cases share one path, so the file is emptied first; a longer content from the case
        // before would otherwise leave its tail behind.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        // Closing brings the bytes to the file before CheckEInvoiceFile opens it by its path.
        file.close();
        const QString inMemory = CheckEInvoiceXml(c.content);
        // Both checks return the words of the fault, so an empty text means valid.
        EXPECT_EQ(inMemory.isEmpty(), c.valid) << inMemory.toStdString();
        EXPECT_EQ(inMemory, CheckEInvoiceFile(path));
        if (c.namesLine) {
            EXPECT_TRUE(inMemory.contains(QStringLiteral("(riga "))) << inMemory.toStdString();
        }
        // For the valid case the expected words are empty and this holds by itself; there the
        // emptiness check above does the work. The other cases compare the beginning only, since
        // the message may go on.
        EXPECT_TRUE(inMemory.startsWith(c.words)) << inMemory.toStdString();
    }
}

TEST_F(EInvoiceWriterTest, AFileIsWrittenAgainInTheCopyFolder) {
    // A folder apart from the fixture's. The copy lies directly in it, without the FATTURE_PA_OUT
    // level of the first file.
    QTemporaryDir copies;
    EInvoiceWriterSetup setup = paSetup();
    setup.copyFolder = copies.path();
    auto w = paInvoice(setup);
    const QString path = save(*w);
    // A missing copy would read as empty bytes and so differ from the saved file, which save has
    // already passed through xmllint.
    EXPECT_EQ(readFile(copies.path() + QStringLiteral("/IT01234567890_0000A.xml")), readFile(path));
}

TEST_F(EInvoiceWriterTest, DocumentTypes) {
    struct Case {
        QString type;
        bool valid;
    };
    // The rule is exact on letters and digits: blanks around the code are dropped, but "td01"
    // fails on its case, "TD1" on its length, and "TD-1" has the right length but a sign where a
    // digit belongs. TD27 is the last type taken, so TD28 marks the upper edge; TD06 and TD16 mark
    // the edges of the gap.
    const Case cases[] = {{QStringLiteral("TD27"), true},
                          {QStringLiteral(" TD01 "), true},
                          {QStringLiteral("TD28"), false},
                          {QStringLiteral("TD00"), false},
                          {QStringLiteral("TD1"), false},
                          {QStringLiteral("td01"), false},
                          {QStringLiteral("TD-1"), false},
                          {QStringLiteral("TDx1"), false},
                          // The exchange system has no types from TD07 to TD15.
                          {QStringLiteral("TD06"), true},
                          {QStringLiteral("TD07"), false},
                          {QStringLiteral("TD12"), false},
                          {QStringLiteral("TD15"), false},
                          {QStringLiteral("TD16"), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        EXPECT_EQ(IsTipoDocumentoValido(c.type), c.valid);
    }

    // A TD27 invoice is written and takes the codes in force; a TD28 one stops at its body.
    GeneralDataSection g = general(QStringLiteral("TD27"), QStringLiteral("2026-04-10"), QStringLiteral("7"));
    g.ImportoTotaleDocumento = QStringLiteral("122.00");
    PaInvoiceWriter td27(paSetup());
    td27.SetCedentePrestatore(paSeller());
    PaInvoiceBody* body = td27.GetBody(1);
    EXPECT_TRUE(body->AddDatiGeneraliDocumento(g));
    body->AddDocumentoCorrelato(QStringLiteral("OR"), {}, QStringLiteral("1"), {}, {}, {}, {},
                                QStringLiteral("Z1"));
    body->AddDettaglioLinee(
        line(QStringLiteral("1"), QStringLiteral("Autoconsumo"), QStringLiteral("100.00")));
    body->AddDatiRiepilogo(
        summary(QStringLiteral("22.00"), QStringLiteral("100.00"), QStringLiteral("22.00")));
    BuyerSection buyer;
    buyer.CodiceFiscale = QStringLiteral("80012345678");
    buyer.Denominazione = QStringLiteral("Comune");
    buyer.Indirizzo = QStringLiteral("Piazza 1");
    buyer.CAP = QStringLiteral("00100");
    buyer.Comune = QStringLiteral("Roma");
    buyer.Nazione = QStringLiteral("IT");
    // The buyer is set after the body here, while paInvoice sets it before; the file has to be
    // valid in either order.
    td27.SetCessionarioCommittente(buyer);
    save(td27);

    // One type past the end of the range and one inside the gap.
    for (const QString& type : {QStringLiteral("TD28"), QStringLiteral("TD09")}) {
        SCOPED_TRACE(type.toStdString());
        B2bInvoiceWriter refused(b2bSetup());
        g.TipoDocumento = type;
        EXPECT_FALSE(refused.GetBody(1)->AddDatiGeneraliDocumento(g));
        // The body keeps the message of its own failure; the writer puts the number of the body in
        // front of it when Validate runs.
        EXPECT_EQ(refused.GetBody(1)->GetLastError(), QStringLiteral("DatiGenerali.TipoDocumento :") + type +
                                                          QStringLiteral(": Non riconosciuto."));
        // An empty seller is enough to get past the seller check. Without it Validate would stop
        // at "Sezione Cedente mancante o errata" and never report the body.
        refused.SetCedentePrestatore(B2bSellerSection{});
        EXPECT_FALSE(refused.Validate());
        EXPECT_EQ(refused.GetLastError(true),
                  QStringLiteral("Corpo fattura[1] errata:DatiGenerali.TipoDocumento :") + type +
                      QStringLiteral(": Non riconosciuto."));
        // GetLastError(true) has handed out the message and cleared it, so the writer no longer
        // reports an error.
        EXPECT_FALSE(refused.HasError());
    }
}

TEST_F(EInvoiceWriterTest, DeliveryNoteLineReferences) {
    struct Case {
        QString references;
        QStringList lines; // the RiferimentoNumeroLinea values
        bool ok;
    };
    // Both ends of a range count: "4|6" gives 4, 5 and 6. A range that runs backwards is accepted
    // and names no line. A part that is missing or not a number is refused, and so is a range of
    // two billion lines, which would otherwise become as many elements.
    const Case cases[] = {
        {QStringLiteral("4|6"), {"4", "5", "6"}, true},
        {QStringLiteral("6|4"), {}, true},
        {QStringLiteral("3"), {"3"}, true},
        {QString(), {}, true},
        {QStringLiteral("a|6"), {}, false},
        {QStringLiteral("4|"), {}, false},
        {QStringLiteral("1|2000000000"), {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.references.toStdString());
        B2bInvoiceWriter w(b2bSetup());
        B2bInvoiceBody* body = w.GetBody(1);
        EXPECT_EQ(body->AddDatiDDT(QStringLiteral("DDT/1"), c.references, QDate(2026, 1, 5)), c.ok);
        // BuildXml works on an unfinished invoice: this writer has only a setup and one delivery
        // note.
        QStringList lines;
        w.BuildXml(lines);
        const QString xml = lines.join(QLatin1Char('\n'));
        // The date is there in the refused cases too, because the note's number and date are
        // written before the references are read.
        EXPECT_TRUE(xml.contains(QStringLiteral("          <DataDDT>2026-01-05</DataDDT>")));
        QStringList refs;
        for (const QString& l : lines)
            if (l.contains(QStringLiteral("RiferimentoNumeroLinea"))) refs << l.trimmed();
        QStringList expected;
        for (const QString& n : c.lines)
            expected << QStringLiteral("<RiferimentoNumeroLinea>") + n +
                            QStringLiteral("</RiferimentoNumeroLinea>");
        EXPECT_EQ(refs, expected);
        // A refused reference leaves the block open, without its closing tag. Such lines are no
        // complete document and are fit only for looking at.
        EXPECT_EQ(xml.contains(QStringLiteral("</DatiDDT>")), c.ok);
        EXPECT_EQ(body->GetLastError(),
                  c.ok ? QString()
                       : QStringLiteral("ERR|0000015|DatiDDT -  formato numeroriferimento errato:") +
                             c.references);
    }
}

TEST_F(EInvoiceWriterTest, LongDescriptionsAreCutToTheSchemaLength) {
    struct Case {
        QString description;
        QString written; // what a reader of the file finds
    };
    const QString a999 = QString(999, QLatin1Char('A'));
    // The limit is 1000 characters as a reader counts them. After 999 letters "&" still fits as
    // number 1000, although the file spells it with five characters, and B is dropped. "è" becomes
    // "e'", two characters where one is left, so it goes as a whole. In the last case the leading
    // blanks go first, the cut leaves 999 letters and one blank, and that blank is dropped as
    // well.
    const Case cases[] = {
        {QString(1500, QLatin1Char('X')), QString(1000, QLatin1Char('X'))},
        // A reference is never split, and an accented vowel written as two letters still fits.
        {a999 + QStringLiteral("&B"), a999 + QLatin1Char('&')},
        {a999 + QStringLiteral("è"), a999},
        {QStringLiteral("  ") + a999 + QStringLiteral("   Z"), a999},
    };
    for (const Case& c : cases) {
        auto w = b2bInvoice();
        B2bLineSection l;
        // The amount of 0.00 leaves the totals of the invoice as they are.
        static_cast<PaLineSection&>(l) = line(QStringLiteral("2"), c.description, QStringLiteral("0.00"));
        EXPECT_TRUE(w->GetBody(1)->AddDettaglioLinee(l));
        const QString path = save(*w);
        // Index 1 is the line added here, since b2bInvoice already has one. value() gives an empty
        // text if the line is missing, so the test fails instead of crashing.
        EXPECT_EQ(parsedValues(readFile(path), QStringLiteral("Descrizione")).value(1), c.written);
    }
}

TEST_F(EInvoiceWriterTest, LineDiscountsNeedAPercentageOrAnAmount) {
    B2bInvoiceWriter w(b2bSetup());
    PaLineSection base = line(QStringLiteral("1"), QStringLiteral("Articolo"), QStringLiteral("10.00"));
    // Holds a discount type and nothing else. The line is accepted all the same; only its discount
    // block is left out.
    B2bLineSection none;
    static_cast<PaLineSection&>(none) = base;
    none.ScontoTipo1 = QStringLiteral("SC");
    // A copy of the line above with both values added, so the two lines differ in nothing but the
    // percentage and the amount.
    B2bLineSection both = none;
    both.ScontoPercentuale1 = QStringLiteral("10.00");
    both.ScontoImporto1 = QStringLiteral("1.00");
    EXPECT_TRUE(w.GetBody(1)->AddDettaglioLinee(none));
    EXPECT_TRUE(w.GetBody(1)->AddDettaglioLinee(both));
    QStringList lines;
    w.BuildXml(lines);
    const QString xml = lines.join(QLatin1Char('\n'));
    // Two lines carry a discount type and one block is written: the count shows that the first
    // line has none, and the text below that the second has both values in order.
    EXPECT_EQ(xml.count(QStringLiteral("<ScontoMaggiorazione>")), 1);
    EXPECT_TRUE(xml.contains(QStringLiteral("          <ScontoMaggiorazione>\n"
                                            "             <Tipo>SC</Tipo>\n"
                                            "             <Percentuale>10.00</Percentuale>\n"
                                            "             <Importo>1.00</Importo>\n"
                                            "          </ScontoMaggiorazione>")));
}

TEST_F(EInvoiceWriterTest, RelatedDocumentOfAnUnknownKind) {
    // Public bodies: the only related document unknown leaves the general data empty.
    PaInvoiceWriter pa(paSetup());
    pa.SetCedentePrestatore(paSeller());
    PaInvoiceBody* paBody = pa.GetBody(1);
    paBody->AddDatiGeneraliDocumento(
        general(QStringLiteral("TD01"), QStringLiteral("2026-01-05"), QStringLiteral("1")));
    EXPECT_TRUE(
        paBody->AddDocumentoCorrelato(QStringLiteral("OR"), {}, QStringLiteral("1"), {}, {}, {}, {}, {}));
    // The general data and a good order were added before, yet after this call Validate reports
    // DatiGenerali as empty. For a public body, one unknown kind is enough to stop the invoice.
    EXPECT_FALSE(
        paBody->AddDocumentoCorrelato(QStringLiteral("XX"), {}, QStringLiteral("1"), {}, {}, {}, {}, {}));
    paBody->AddDettaglioLinee(line(QStringLiteral("1"), QStringLiteral("Articolo"), QStringLiteral("10.00")));
    paBody->AddDatiRiepilogo(
        summary(QStringLiteral("22.00"), QStringLiteral("10.00"), QStringLiteral("2.20")));
    EXPECT_FALSE(pa.Validate());
    EXPECT_EQ(pa.GetLastError(false),
              QStringLiteral("Corpo fattura[1] errata:La sezione DatiGenerali risulta vuota"));
    // SaveXml refuses the invoice as well, so no file appears even if a caller passes over the
    // result of Validate.
    EXPECT_TRUE(pa.SaveXml().isEmpty());

    // Between businesses the same is no fault, and nothing of the unknown block is written.
    auto b2b = b2bInvoice();
    // Kinds are compared with their case: "or" is not "OR". The call returns false, but here the
    // invoice can still be saved.
    EXPECT_FALSE(b2b->GetBody(1)->AddDocumentoCorrelato(QStringLiteral("or"), {}, QStringLiteral("1"), {}, {},
                                                        {}, {}, {}));
    const QString path = save(*b2b);
    EXPECT_TRUE(parsedValues(readFile(path), QStringLiteral("DatiOrdineAcquisto")).isEmpty());
}

TEST_F(EInvoiceWriterTest, RecipientLines) {
    EInvoiceWriterSetup empty = paSetup();
    empty.recipientCode.clear();
    QStringList lines;
    PaInvoiceWriter(empty).BuildXml(lines);
    // For a public body the element is written even when empty.
    EXPECT_TRUE(lines.contains(QStringLiteral("      <CodiceDestinatario></CodiceDestinatario>")));

    empty.recipientCode = QStringLiteral("   ");
    // The same setup now goes through the other writer: the format FPR12 comes from the class, not
    // from the setup. Blanks alone count as no recipient code.
    B2bInvoiceWriter(empty).BuildXml(lines);
    EXPECT_TRUE(lines.contains(QStringLiteral("      <FormatoTrasmissione>FPR12</FormatoTrasmissione>")));
    // The list still held the public body's CodiceDestinatario line before this second BuildXml.
    // It is gone, so BuildXml replaces the content of the list and does not append to it.
    EXPECT_EQ(lines.filter(QStringLiteral("Destinatario")), QStringList());
}

TEST_F(EInvoiceWriterTest, WithoutTransmissionDataNothingIsWritten) {
    EInvoiceWriterSetup setup = b2bSetup();
    setup.withTransmission = false;
    auto w = b2bInvoice(setup);
    // Validate looks at the seller and the bodies and finds nothing wrong. The missing
    // transmission data shows only in SaveXml, which needs them to name the file.
    EXPECT_TRUE(w->Validate());
    EXPECT_TRUE(w->SaveXml().isEmpty());
    EXPECT_EQ(w->GetLastError(false),
              QStringLiteral("Costruzione nome file impossibile, mancano dati trasmittente"));
    // Folders are listed too: the refusal comes before the output folder is created.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    QStringList lines;
    w->BuildXml(lines);
    // The rest of the invoice can still be built; only the transmission block is left out.
    EXPECT_TRUE(lines.filter(QStringLiteral("DatiTrasmissione")).isEmpty());
}

TEST_F(EInvoiceWriterTest, AFileNameNeverLeavesTheOutputFolder) {
    EInvoiceWriterSetup setup = b2bSetup();
    // The code goes into the file name between the country and the progressive, so a slash in it
    // would turn the name into a path. The name is refused as a whole, not repaired.
    setup.fileNameCode = QStringLiteral("/../../evil");
    auto w = b2bInvoice(setup);
    EXPECT_TRUE(w->Validate());
    EXPECT_TRUE(w->SaveXml().isEmpty());
    EXPECT_EQ(w->GetLastError(false),
              QStringLiteral("Costruzione nome file impossibile, nome non valido:IT/../../evil_0000B.xml"));
    // Nothing was created in the program folder, neither a file nor FATTURE_FE_OUT.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(EInvoiceWriterTest, ValuesAreEscapedOnceAndTheFileStaysWellFormed) {
    // "&" in the names, markup in a number and a code, accents and a euro sign in free text.
    EInvoiceWriterSetup setup = b2bSetup();
    // A progressive apart from that of the golden invoice, so this file gets its own name.
    setup.progressive = QStringLiteral("0000C");
    auto w = b2bInvoice(setup);
    B2bSellerSection seller;
    seller.IdPaese = QStringLiteral("IT");
    seller.IdCodice = QStringLiteral("01234567890");
    seller.Denominazione = QStringLiteral("Verdi & Neri");
    seller.RegimeFiscale = QStringLiteral("RF01");
    seller.Indirizzo = QStringLiteral("Via Martiri d'Ungheria 4");
    seller.CAP = QStringLiteral("20100");
    seller.Comune = QStringLiteral("Città di Castello");
    seller.Nazione = QStringLiteral("IT");
    // Replaces the seller that b2bInvoice had set: further down the file holds two Denominazione
    // values, this one and the buyer's.
    w->SetCedentePrestatore(seller);
    B2bInvoiceBody* body = w->GetBody(1);
    GeneralDataSection g =
        general(QStringLiteral("TD01"), QStringLiteral("2026-04-10"), QStringLiteral("12<A&B"));
    g.ImportoTotaleDocumento = QStringLiteral("122.00");
    g.Causale1 = QStringLiteral("Sconto 5% per pagamento a 30gg: 10 € <netto>");
    // A writer of its own, since w already has its general data. It has no seller and no buyer, so
    // it is read through bytesOf and not saved.
    B2bInvoiceWriter second(setup);
    EXPECT_TRUE(second.GetBody(1)->AddDatiGeneraliDocumento(g));
    const QByteArray bytes = bytesOf(second);
    EXPECT_EQ(parsedValues(bytes, QStringLiteral("Numero")), QStringList{QStringLiteral("12<A&B")});
    EXPECT_EQ(parsedValues(bytes, QStringLiteral("Causale")),
              QStringList{QStringLiteral("Sconto 5% per pagamento a 30gg: 10 EU <netto>")});

    body->AddDettaglioLinee([] {
        B2bLineSection l;
        static_cast<PaLineSection&>(l) =
            line(QStringLiteral("2"), QStringLiteral("Perché <sì> & \"no\""), QStringLiteral("0.00"));
        return l;
    }());
    const QByteArray file = readFile(save(*w));
    // The seller's name is written in capitals with "&" turned into E, while the buyer's keeps its
    // letters and its "&". The two go through different treatments, and a shared one would change
    // one of the values.
    EXPECT_EQ(parsedValues(file, QStringLiteral("Denominazione")),
              (QStringList{QStringLiteral("VERDI E NERI"), QStringLiteral("Bianchi & C. S.n.c.")}));
    EXPECT_EQ(parsedValues(file, QStringLiteral("Comune")).value(0), QStringLiteral("CITTA' DI CASTELLO"));
    EXPECT_EQ(parsedValues(file, QStringLiteral("Descrizione")).value(1),
              QStringLiteral("Perche' <si'> & \"no\""));
    // This would appear if a text went through the escaping twice: "&" becomes "&amp;", and its
    // own "&" would then be replaced again.
    EXPECT_FALSE(file.contains("&amp;amp;"));
}

TEST_F(EInvoiceWriterTest, PlainNaturesAskForTheSubNature) {
    struct Case {
        QString nature;
        QString asked;
    };
    // These three codes have sub-natures in the schema; the message lists the choices for the one
    // that was used.
    const Case cases[] = {{QStringLiteral("N2"), QStringLiteral("(N2.1 o N2.2)")},
                          {QStringLiteral("N3"), QStringLiteral("(da N3.1 a N3.6)")},
                          {QStringLiteral("N6"), QStringLiteral("(da N6.1 a N6.9)")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nature.toStdString());
        auto w = b2bInvoice();
        B2bLineSection l;
        static_cast<PaLineSection&>(l) = line(QStringLiteral("2"), QStringLiteral("Esportazione"),
                                              QStringLiteral("10.00"), QStringLiteral("0.00"));
        l.Natura = c.nature;
        w->GetBody(1)->AddDettaglioLinee(l);
        SummarySection r = summary(QStringLiteral("0.00"), QStringLiteral("10.00"), QStringLiteral("0.00"));
        r.Natura = c.nature;
        // The message quotes this text as the name of the exemption, so that the operator knows
        // which one to correct.
        r.RiferimentoNormativo = QStringLiteral("NON IMPONIBILE ART. 8");
        w->GetBody(1)->AddDatiRiepilogo(r);
        // Line and summary carry the same Natura and fitting amounts, so the plain code is the one
        // thing wrong with the invoice.
        EXPECT_FALSE(w->Validate());
        EXPECT_EQ(
            w->GetLastError(false),
            QStringLiteral("Corpo fattura[1] errata:Esenzione \"NON IMPONIBILE ART. 8\": la natura IVA ") +
                c.nature +
                QStringLiteral(" non è più accettata dal Sistema di Interscambio, indicare nel codice IVA "
                               "dell'esenzione la sotto-natura ") +
                c.asked + QLatin1Char('.'));
        EXPECT_TRUE(w->SaveXml().isEmpty());
    }

    // The sub-nature is written, and takes the schema in force.
    auto w = b2bInvoice();
    B2bLineSection l;
    static_cast<PaLineSection&>(l) = line(QStringLiteral("2"), QStringLiteral("Esportazione"),
                                          QStringLiteral("10.00"), QStringLiteral("0.00"));
    // The line and its summary have to carry the same sub-nature. The summary has no
    // RiferimentoNormativo this time, and the file is valid without it.
    l.Natura = QStringLiteral("N3.1");
    w->GetBody(1)->AddDettaglioLinee(l);
    SummarySection r = summary(QStringLiteral("0.00"), QStringLiteral("10.00"), QStringLiteral("0.00"));
    r.Natura = QStringLiteral("N3.1");
    w->GetBody(1)->AddDatiRiepilogo(r);
    save(*w);
}

TEST_F(EInvoiceWriterTest, ValidationNamesTheFirstMissingPart) {
    struct Case {
        const char* name;
        std::function<void(B2bInvoiceWriter&)> fill;
        QString error;
    };
    // A section with no values counts as given, so Validate goes on to the body. This keeps the
    // cases short.
    const auto seller = [](B2bInvoiceWriter& w) { w.SetCedentePrestatore(B2bSellerSection{}); };
    // General data with a related document that is empty throughout. Afterwards Validate no longer
    // finds DatiGenerali empty and asks for the lines.
    const auto dati = [](B2bInvoiceBody* b) {
        b->AddDatiGeneraliDocumento(
            general(QStringLiteral("TD01"), QStringLiteral("2026-01-05"), QStringLiteral("1")));
        b->AddDocumentoCorrelato({}, {}, {}, {}, {}, {}, {}, {});
    };
    // Returns what the body answered, which matters for the blank description; the other cases
    // ignore it.
    const auto aLine = [](B2bInvoiceBody* b, const QString& description) {
        B2bLineSection l;
        static_cast<PaLineSection&>(l) = line(QStringLiteral("1"), description, QStringLiteral("10.00"));
        return b->AddDettaglioLinee(l);
    };
    // Each of the first four cases adds one part to the one before, so the table shows the order
    // of the checks: seller, general data, lines, summary. When several parts are missing, the
    // first in this order is named.
    const Case cases[] = {
        {"no seller", [](B2bInvoiceWriter&) {}, QStringLiteral("Sezione Cedente mancante o errata")},
        {"no general data", seller,
         QStringLiteral("Corpo fattura[1] errata:La sezione DatiGenerali risulta vuota")},
        {"no line",
         [&](B2bInvoiceWriter& w) {
             seller(w);
             dati(w.GetBody(1));
         },
         QStringLiteral("Corpo fattura[1] errata:La sezione Dettaglio Linee risulta vuota")},
        {"no summary",
         [&](B2bInvoiceWriter& w) {
             seller(w);
             dati(w.GetBody(1));
             aLine(w.GetBody(1), QStringLiteral("Articolo"));
         },
         QStringLiteral("Corpo fattura[1] errata:La sezione Dati riepilogo risulta vuota")},
        {"a blank description, then a good line",
         [&](B2bInvoiceWriter& w) {
             seller(w);
             dati(w.GetBody(1));
             // The refusal stays with the body: the good line added next does not wipe it out. The
             // summary is there so that no part is missing and the description remains the only
             // fault.
             EXPECT_FALSE(aLine(w.GetBody(1), QStringLiteral("   ")));
             EXPECT_TRUE(aLine(w.GetBody(1), QStringLiteral("Articolo")));
             w.GetBody(1)->AddDatiRiepilogo(
                 summary(QStringLiteral("22.00"), QStringLiteral("10.00"), QStringLiteral("2.20")));
         },
         QStringLiteral("Corpo fattura[1] errata:ERR|0000006|Dettaglio linea -  DESCRIZIONE mancante")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        B2bInvoiceWriter w(b2bSetup());
        c.fill(w);
        EXPECT_FALSE(w.Validate());
        EXPECT_EQ(w.GetLastError(false), c.error);
        // SaveXml gives no path for an invalid invoice and leaves the same error to be read.
        // Taking it with true then clears it.
        EXPECT_TRUE(w.SaveXml().isEmpty());
        EXPECT_EQ(w.GetLastError(true), c.error);
        EXPECT_FALSE(w.HasError());
    }
}

TEST_F(EInvoiceWriterTest, OptionalGroupsAreLeftOut) {
    // Nothing is validated or saved here. The sections are almost empty, and the lines of BuildXml
    // show which elements are written empty and which groups disappear.
    B2bInvoiceWriter w(b2bSetup());
    B2bSellerSection seller;
    seller.IdPaese = QStringLiteral("IT");
    // With a surname and no first name the seller is still written as a person, with an empty Nome
    // beside it. The buyer below has no name at all and gets both elements empty.
    seller.Cognome = QStringLiteral("Rossi");
    w.SetCedentePrestatore(seller);
    BuyerSection buyer;
    buyer.IdPaese = QStringLiteral("IT");
    w.SetCessionarioCommittente(buyer);
    w.GetBody(1)->AddDatiRiepilogo(SummarySection{});
    w.GetBody(1)->CondizioniPagamento = QStringLiteral("TP01");
    w.GetBody(1)->AddDettaglioPagamento(PaymentSection{});
    QStringList lines;
    w.BuildXml(lines);
    // A country without the code is no VAT number, so the block is left out for seller and buyer
    // alike.
    EXPECT_TRUE(lines.filter(QStringLiteral("IdFiscaleIVA")).isEmpty());
    EXPECT_EQ(
        lines.filter(QStringLiteral("<Nome>")),
        (QStringList{QStringLiteral("       <Nome></Nome>"), QStringLiteral("            <Nome></Nome>")}));
    EXPECT_EQ(lines.filter(QStringLiteral("Cognome>")),
              (QStringList{QStringLiteral("       <Cognome>ROSSI</Cognome>"),
                           QStringLiteral("            <Cognome></Cognome>")}));
    const QString xml = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(xml.contains(QStringLiteral("        <DatiRiepilogo>\n"
                                            "          <AliquotaIVA></AliquotaIVA>\n"
                                            "          <ImponibileImporto></ImponibileImporto>\n"
                                            "          <Imposta></Imposta>\n"
                                            "        </DatiRiepilogo>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("        <DettaglioPagamento>\n"
                                            "           <ModalitaPagamento></ModalitaPagamento>\n"
                                            "           <ImportoPagamento></ImportoPagamento>\n"
                                            "        </DettaglioPagamento>")));
    // filter looks for the text anywhere in a line, so this covers opening and closing tags, in
    // the seller's section as well as in the buyer's.
    for (const char* group : {"StabileOrganizzazione", "IscrizioneREA", "Contatti", "CodiceFiscale"})
        EXPECT_TRUE(lines.filter(QLatin1String(group)).isEmpty()) << group;
}

TEST_F(EInvoiceWriterTest, TheRegisterGroupIsWrittenWholeOrRefused) {
    struct Case {
        const char* name;
        const char *office, *number, *capital, *sole, *state;
        const char* missing; // nullptr: written, "" no group at all
    };
    // An office or a number makes it a registration, and then office, number and liquidation state
    // are all needed. Capital, sole shareholder and state without those two are no registration
    // and write nothing. Capital and sole shareholder may stay empty, but a sole-shareholder code
    // that is given has to be a known one: SU and SM are taken, S is not.
    const Case cases[] = {
        {"not in liquidation alone: no registration", "", "", "", "", "LN", ""},
        {"nothing given", "", "", "", "", "", ""},
        {"complete", "MI", "123456", "10000.00", "SU", "LN", nullptr},
        {"complete without the optional values", "MI", "123456", "", "", "LS", nullptr},
        {"no liquidation state", "MI", "123456", "10000.00", "", "", "StatoLiquidazione"},
        {"no office", "", "123456", "", "", "LN", "Ufficio"},
        {"capital and states alone: no registration", "", "", "10000.00", "SU", "LS", ""},
        {"no number", "MI", "", "", "", "LN", "NumeroREA"},
        {"an unknown sole-shareholder code", "MI", "123456", "", "S", "LN", "SocioUnico"},
        {"an unknown liquidation state", "MI", "123456", "", "", "NO", "StatoLiquidazione"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaSellerSection seller = paSeller();
        seller.Ufficio = QLatin1String(c.office);
        seller.NumeroREA = QLatin1String(c.number);
        seller.CapitaleSociale = QLatin1String(c.capital);
        seller.SocioUnico = QLatin1String(c.sole);
        seller.StatoLiquidazione = QLatin1String(c.state);
        const auto w = paInvoice();
        const bool taken = w->SetCedentePrestatore(seller);
        // Only a name in missing means a refusal. Both nullptr and "" are accepted by the writer
        // and differ in whether the group is written.
        const bool refused = c.missing && *c.missing;
        EXPECT_EQ(taken, !refused);
        if (refused) {
            EXPECT_EQ(w->GetLastError(false),
                      QStringLiteral("Sezione Cedente: IscrizioneREA incompleta, manca ") +
                          QLatin1String(c.missing));
            // paInvoice had already set a good seller. It does not stand in for the refused one:
            // the invoice stays invalid.
            EXPECT_FALSE(w->Validate());
            EXPECT_TRUE(w->SaveXml().isEmpty());
            continue;
        }
        const QByteArray xml = readFile(save(*w));
        // With "" the file is saved and valid too, only without the group.
        EXPECT_EQ(xml.contains("<IscrizioneREA>"), !c.missing);
        if (!c.missing) {
            EXPECT_EQ(parsedValues(xml, QStringLiteral("StatoLiquidazione")),
                      QStringList{QLatin1String(c.state)});
        }
    }
}

// A run flushes the files it wrote, each of them; one that is gone by then is told, so that the
// register never calls a missing file ready.
TEST_F(EInvoiceWriterTest, TheFilesOfARunAreFlushedOneByOne) {
    EInvoiceWriterSetup setup = b2bSetup();
    // SaveXml then leaves the flush to the caller, who hands over the paths of the whole run to
    // SyncEInvoiceFiles at the end.
    setup.flushEachFile = false;
    QStringList files;
    // Two progressives give two file names; with a single one the second invoice would take the
    // place of the first.
    for (const char* progressive : {"0000C", "0000D"}) {
        setup.progressive = QLatin1String(progressive);
        const auto w = b2bInvoice(setup);
        files << save(*w);
    }
    // Even without the flush the file already has its final name, and no .part is left beside it.
    EXPECT_FALSE(QFileInfo::exists(files.at(0) + QStringLiteral(".part")));
    EXPECT_TRUE(SyncEInvoiceFiles(files));
    // Were the file still there, the expectation below would say nothing, so the test stops if it
    // cannot be removed.
    ASSERT_TRUE(QFile::remove(files.at(1)));
    // The first file still exists; one missing among them makes the whole answer false.
    EXPECT_FALSE(SyncEInvoiceFiles(files));
}

TEST_F(EInvoiceWriterTest, SellerTemplate) {
    EInvoiceWriterSetup setup = paSetup();
    // The template is looked for below this folder of the setup, and the path needs its closing
    // slash.
    setup.programFolder = dir.path() + QLatin1Char('/');
    setup.sellerFromTemplate = true;
    PaInvoiceWriter missing(setup);
    // The constructor reads the template, so the error is there before any other call. A writer
    // made earlier does not see a file that appears later, which is why a second one is made
    // below.
    EXPECT_TRUE(missing.HasError());
    EXPECT_EQ(missing.GetLastError(false), QStringLiteral("ERR|0000001|File cedente skel non trovato"));

    QDir(dir.path()).mkpath(QStringLiteral("fattura_pa_skels"));
    QFile f(dir.path() + QStringLiteral("/fattura_pa_skels/cedente_skel.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The CRLF ends separate the lines and are not part of them: BuildXml gives the three lines
    // bare and with the indentation they have here.
    f.write("<CedentePrestatore>\r\n  <Sede/>\r\n</CedentePrestatore>\r\n");
    f.close();
    PaInvoiceWriter loaded(setup);
    EXPECT_FALSE(loaded.HasError());
    QStringList lines;
    loaded.BuildXml(lines);
    // The seller follows directly after the transmission data. If that closing tag were missing,
    // indexOf would give -1 and the first three lines would be compared, which do not match.
    EXPECT_EQ(lines.mid(lines.indexOf(QStringLiteral("    </DatiTrasmissione>")) + 1, 3),
              (QStringList{QStringLiteral("<CedentePrestatore>"), QStringLiteral("  <Sede/>"),
                           QStringLiteral("</CedentePrestatore>")}));
}

TEST(EInvoiceText, Escaping) {
    struct Case {
        QString in, escaped, name;
    };
    // A name differs from other texts in "&" alone, which becomes E with no blanks added: "A&B"
    // gives "AEB". Capitals are not made here. The signs %, / and @ are written as references by
    // their character number, so % is "&#37;".
    const Case cases[] = {
        {QStringLiteral("A&B <C>"), QStringLiteral("A&amp;B &lt;C&gt;"), QStringLiteral("AEB &lt;C&gt;")},
        {QStringLiteral("perché"), QStringLiteral("perche'"), QStringLiteral("perche'")},
        {QStringLiteral("100%"), QStringLiteral("100&#37;"), QStringLiteral("100&#37;")},
        {QStringLiteral("BIANCHI & FIGLI"), QStringLiteral("BIANCHI &amp; FIGLI"),
         QStringLiteral("BIANCHI E FIGLI")},
        {QStringLiteral("l'€ \"a\" c/o @x"), QStringLiteral("l'EU &quot;a&quot; c&#47;o &#64;x"),
         QStringLiteral("l'EU &quot;a&quot; c&#47;o &#64;x")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(XmlEscape(c.in), c.escaped);
        EXPECT_EQ(NormalizeNameText(c.in), c.name);
    }
    // Month and day are filled up to two digits, the year is not filled up to four.
    EXPECT_EQ(FormatXmlDate(QDate(987, 3, 4)), QStringLiteral("987-03-04"));
    EXPECT_EQ(PadLeft(QStringLiteral("7"), 3, QLatin1Char('0')), QStringLiteral("007"));
}

// Text pasted from a word processor or typed in another alphabet reaches the file in the letters
// the schema takes (Latin-1); control characters never reach it.
TEST(EInvoiceText, TextsAreMadePlainForTheSchema) {
    struct Case {
        const char* what;
        QString in, escaped;
    };
    // The clean-up comes before the escaping: a curly quote first becomes a plain one and then
    // "&quot;". Wide and narrow blanks become a plain blank, but one of zero width disappears. Tab
    // and line ends stay while other control characters go. An accent typed as a separate mark is
    // joined to its letter first, so it ends as an apostrophe like a typed "é". What has no Latin
    // form passes unchanged, and UnwritableCharacterIn has to find it.
    const Case cases[] = {
        {"typographic punctuation",
         QStringLiteral("L\u2019albero \u2018A\u2019 \u201Cspeciale\u201D \u2013 fine\u2014ok\u2026"),
         QStringLiteral("L'albero 'A' &quot;speciale&quot; - fine-ok...")},
        {"special blanks", QStringLiteral("10\u00A0mm\u202Fx\u2009y\u200Bz"), QStringLiteral("10 mm x yz")},
        {"control characters", QStringLiteral("A\u0000B\u0001C\u001FD\tE\r\nF\uFFFEG"),
         QStringLiteral("ABCD\tE\r\nFG")},
        {"accents typed as combining marks", QStringLiteral("perche\u0301 citta\u0300"),
         QStringLiteral("perche' citta'")},
        {"Latin-1 and the euro sign unchanged", QStringLiteral("M\u00FCller \u00D1o\u00F1o \u20AC"),
         QStringLiteral("M\u00FCller \u00D1o\u00F1o EU")},
        {"Polish", QStringLiteral("Wa\u0142\u0119sa \u0141\u00F3d\u017A"),
         QStringLiteral("Walesa L\u00F3dz")},
        {"Greek", QStringLiteral("\u0391\u03B8\u03AE\u03BD\u03B1"), QStringLiteral("Athena")},
        {"Cyrillic", QStringLiteral("\u041C\u043E\u0441\u043A\u0432\u0430"), QStringLiteral("Moskva")},
        {"no Latin form", QStringLiteral("ok \U0001F600"), QStringLiteral("ok \U0001F600")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(XmlEscape(c.in), c.escaped);
    }
    // Codes go through the same clean-up.
    EXPECT_EQ(escapeMarkup(QStringLiteral("AB\u0001C\u00A0")), QStringLiteral("ABC "));
    // A cut counts the text as written.
    EXPECT_EQ(xmlEscapeLimited(QStringLiteral("a\u2026b"), 4), QStringLiteral("a..."));

    // What keeps no Latin form is named with its field and the detail line that holds it.
    const QStringList lines{
        QStringLiteral("<DettaglioLinee>"), QStringLiteral("  <NumeroLinea>2</NumeroLinea>"),
        QStringLiteral("  <Descrizione>ok \U0001F600</Descrizione>"), QStringLiteral("</DettaglioLinee>")};
    const auto found = UnwritableCharacterIn(lines);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->field, QStringLiteral("Descrizione"));
    // The number is that of the NumeroLinea in the same DettaglioLinee block, given as the text it
    // has there.
    EXPECT_EQ(found->lineNumber, QStringLiteral("2"));
    // One whole character, although QString stores it as two units; half of the pair would give a
    // meaningless code in the message.
    EXPECT_EQ(found->character, U'\U0001F600');
    EXPECT_EQ(UnwritableCharacterText(*found, QStringLiteral("C1-FTI-7-10.03.2026")).toStdString(),
              std::string("documento C1-FTI-7-10.03.2026: il campo Descrizione della linea 2 contiene il "
                          "carattere \"\U0001F600\" (U+1F600), che la fattura elettronica non ammette (solo "
                          "lettere latine): correggere il testo e generare di nuovo la fattura."));
    EXPECT_FALSE(UnwritableCharacterIn({QStringLiteral("<Nome>M\u00FCller</Nome>")}));
    // Outside a detail line the message names the field alone. A control character cannot be
    // shown, so only its code is given.
    const auto control = UnwritableCharacterIn({QStringLiteral("<Cognome>A\u0007</Cognome>")});
    ASSERT_TRUE(control);
    EXPECT_TRUE(UnwritableCharacterText(*control, QStringLiteral("X"))
                    .contains(QStringLiteral("il campo Cognome contiene il carattere di controllo U+0007")));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
