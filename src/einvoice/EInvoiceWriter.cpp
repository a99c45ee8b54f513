/*
 * Assembles an e-invoice file from a header and one or more bodies and writes it to disk. The
 * constructor fixes the format, makes the bodies and fills the transmission lines; the setters
 * then turn seller and buyer into ready XML lines, which BuildXml only puts in order. The expected
 * order of calls is construction, setters and bodies, Validate, then SaveXml. Errors are kept in
 * the writer, the first one winning, and block Validate and saving until GetLastError clears them.
 * In runs without a flush for each file, SyncEInvoiceFiles has to follow at the end to bring the
 * files to the disk.
 */
#include "einvoice/EInvoiceWriter.h"

#include "app/util/FileErrors.h"

#include "einvoice/EInvoiceFolders.h"
#include "einvoice/EInvoiceSchema.h"
#include "einvoice/EInvoiceText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace quarvo {

namespace {

// Upper bound for the bodies of one file; the constructor cuts a larger request down to it.
constexpr int MaxBodies = 40;

// Namespace names are compared character by character by XML readers and are not fetched, so even
// a changed slash would make another vocabulary.
const QLatin1String SignatureNamespace("http://www.w3.org/2000/09/xmldsig#");
const QLatin1String InvoiceNamespace("http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2");
const QLatin1String SchemaInstanceNamespace("http://www.w3.org/2001/XMLSchema-instance");
const QLatin1String CrLf("\r\n");

QString blanks(int n) {
    return QString(n, QLatin1Char(' '));
}

// The value goes in as it is, so the caller must already have escaped it. Both tags stand on one
// line, the form that EInvoiceLineValue can read back.
QString leaf(int indent, QLatin1String name, const QString& value) {
    return blanks(indent) + QLatin1Char('<') + name + QLatin1Char('>') + value + QLatin1String("</") + name +
           QLatin1Char('>');
}

QString tag(int indent, QLatin1String text) {
    return blanks(indent) + text;
}

bool blank(const QString& s) {
    return s.trimmed().isEmpty();
}

// Trimmed, for codes, numbers and dates.
QString t(const QString& s) {
    // XmlEscape would write the "/" of a number or the "@" of a mail address as a reference;
    // escapeMarkup leaves them alone.
    return escapeMarkup(s.trimmed());
}

// Trimmed and escaped, for free text.
QString e(const QString& s) {
    return XmlEscape(s.trimmed());
}

// The seller's names: upper-cased, trimmed, "&" written as "E".
QString name(const QString& s) {
    // Upper-casing has to precede the escaping: entity names are case-sensitive, and "&lt;" turned
    // into "&LT;" would no longer be XML.
    return NormalizeNameText(s.toUpper().trimmed());
}

// Brings the public-administration seller into the wider B2B shape so that setSeller serves both
// formats. Fields that only the B2B form has, such as Titolo or Telefono, keep their defaults, and
// setSeller does not write them for the Pa format. A field added to both structures must be copied
// here too, or its value is lost without an error.
B2bSellerSection widen(const PaSellerSection& s) {
    B2bSellerSection b;
    b.IdPaese = s.IdPaese;
    b.IdCodice = s.IdCodice;
    b.Denominazione = s.Denominazione;
    b.Nome = s.Nome;
    b.Cognome = s.Cognome;
    b.RegimeFiscale = s.RegimeFiscale;
    b.Indirizzo = s.Indirizzo;
    b.NumeroCivico = s.NumeroCivico;
    b.CAP = s.CAP;
    b.Comune = s.Comune;
    b.Provincia = s.Provincia;
    b.Nazione = s.Nazione;
    b.SoIndirizzo = s.SoIndirizzo;
    b.SoCAP = s.SoCAP;
    b.SoComune = s.SoComune;
    b.SoProvincia = s.SoProvincia;
    b.SoNazione = s.SoNazione;
    b.Ufficio = s.Ufficio;
    b.NumeroREA = s.NumeroREA;
    b.CapitaleSociale = s.CapitaleSociale;
    b.SocioUnico = s.SocioUnico;
    b.StatoLiquidazione = s.StatoLiquidazione;
    return b;
}

// The register group is due with the registration, its office or its number: the capital and the
// two states alone describe none.
bool reaDue(const B2bSellerSection& s) {
    return !blank(s.Ufficio) || !blank(s.NumeroREA);
}

} // namespace

// Gives the name of the first element that is absent or has a value outside its list, and an empty
// text when the group is complete or not due at all. An office "RM" without a number, for example,
// gives "NumeroREA". The capital is not looked at.
QString MissingReaElement(const B2bSellerSection& s) {
    if (!reaDue(s)) return {};
    if (blank(s.Ufficio)) return QStringLiteral("Ufficio");
    if (blank(s.NumeroREA)) return QStringLiteral("NumeroREA");
    // Optional: blank is accepted, but a value given must be one of the two codes, in capitals.
    const QString sole = s.SocioUnico.trimmed();
    if (!sole.isEmpty() && sole != QLatin1String("SU") && sole != QLatin1String("SM"))
        return QStringLiteral("SocioUnico");
    // Unlike SocioUnico this one is required once the group is due, so blank is refused as well.
    const QString state = s.StatoLiquidazione.trimmed();
    if (state != QLatin1String("LS") && state != QLatin1String("LN"))
        return QStringLiteral("StatoLiquidazione");
    return {};
}

// Returns several lines of the file as one string, and BuildXml adds it as a single entry. The
// root's start tag runs over more than one of these lines, the line break serving as the blank
// between two attributes. The prefix, p or ns3, has to agree with the one in XmlRootCloseText.
QString XmlRootOpenText(EInvoiceFormat format) {
    QStringList lines{QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")};
    if (format == EInvoiceFormat::Pa) {
        lines << QStringLiteral("<?xml-stylesheet type=\"text/xsl\" href=\"") +
                     EInvoiceStylesheetName(format) + QStringLiteral("\"?>")
              << QStringLiteral("<p:FatturaElettronica versione=\"FPA12\" xmlns:ds=\"") + SignatureNamespace +
                     QLatin1Char('"')
              << QStringLiteral("xmlns:p=\"") + InvoiceNamespace + QLatin1Char('"')
              << QStringLiteral("xmlns:xsi=\"") + SchemaInstanceNamespace + QLatin1Char('"')
              << QStringLiteral("xsi:schemaLocation=\"") + InvoiceNamespace +
                     QStringLiteral(" fatturaordinaria_v1.2.xsd \">");
    } else {
        lines << QStringLiteral("<?xml-stylesheet type=\"text/xsl\" href=\"") +
                     EInvoiceStylesheetName(format) + QStringLiteral("\"?>")
              << QStringLiteral("<ns3:FatturaElettronica versione=\"FPR12\"")
              << QStringLiteral("xmlns:ns2=\"") + SignatureNamespace + QLatin1Char('"')
              << QStringLiteral("xmlns:ns3=\"") + InvoiceNamespace + QStringLiteral("\">");
    }
    return lines.join(CrLf);
}

// Carries its own line break, and XmlContent adds one after the last entry, so the file ends with
// two.
QString XmlRootCloseText(EInvoiceFormat format) {
    return (format == EInvoiceFormat::Pa ? QStringLiteral("</p:FatturaElettronica>")
                                         : QStringLiteral("</ns3:FatturaElettronica>")) +
           CrLf;
}

// Used both for the reference inside the XML and for the file that PlaceEInvoiceStylesheet copies.
// The reference has no folder, so a browser looks for the stylesheet beside the invoice.
QString EInvoiceStylesheetName(EInvoiceFormat format) {
    return format == EInvoiceFormat::Pa ? QStringLiteral("Foglio_di_stile_fattura_PA_ver1.2.2.xsl")
                                        : QStringLiteral("Foglio_di_stile_fattura_ordinaria_ver1.2.2.xsl");
}

bool PlaceEInvoiceStylesheet(const QString& folder, EInvoiceFormat format) {
    const QString name = EInvoiceStylesheetName(format);
    const QFileInfo shipped(QDir(EInvoiceSchemaFolder()).filePath(name));
    const QFileInfo placed(QDir(folder).filePath(name));
    // Equal size is taken as equal content, which spares reading and writing the stylesheet again
    // for each invoice saved to the same folder.
    if (placed.exists() && placed.size() == shipped.size()) return true;
    QFile source(shipped.filePath());
    if (!source.open(QIODevice::ReadOnly)) return false;
    // Written whole or not at all: a browser may be reading the one that stands there.
    QSaveFile target(placed.filePath());
    // A short write skips the commit, and QSaveFile then discards its temporary file and leaves
    // the old stylesheet in place.
    return target.open(QIODevice::WriteOnly) && target.write(source.readAll()) == shipped.size() &&
           target.commit();
}

EInvoiceWriter::EInvoiceWriter(EInvoiceFormat format, const EInvoiceWriterSetup& setup)
    : format_(format), setup_(setup) {
    // A file has at least one body: 0 gives 1, and 50 gives 40.
    const int n = std::clamp(setup.bodies, 1, MaxBodies);
    for (int i = 0; i < n; ++i) {
        // The concrete type must follow the format, because both GetBody methods cast to it
        // without a check.
        if (format == EInvoiceFormat::Pa)
            bodies_.push_back(std::make_unique<PaInvoiceBody>());
        else
            bodies_.push_back(std::make_unique<B2bInvoiceBody>());
    }
    if (setup.withTransmission) {
        // Values as the builder passed them.
        QStringList& l = transmissionLines_;
        l << tag(4, QLatin1String("<DatiTrasmissione>"));
        l << tag(6, QLatin1String("<IdTrasmittente>"));
        l << leaf(8, QLatin1String("IdPaese"), escapeMarkup(setup.transmitterCountry));
        l << leaf(8, QLatin1String("IdCodice"), escapeMarkup(setup.transmitterCode));
        l << tag(6, QLatin1String("</IdTrasmittente>"));
        l << leaf(6, QLatin1String("ProgressivoInvio"), escapeMarkup(setup.progressive));
        // The Pa format writes the recipient code even when it is empty; the B2B format leaves out
        // a blank code and an empty PEC address.
        if (format == EInvoiceFormat::Pa) {
            l << leaf(6, QLatin1String("FormatoTrasmissione"), QStringLiteral("FPA12"));
            l << leaf(6, QLatin1String("CodiceDestinatario"), escapeMarkup(setup.recipientCode));
        } else {
            l << leaf(6, QLatin1String("FormatoTrasmissione"), QStringLiteral("FPR12"));
            if (!blank(setup.recipientCode))
                l << leaf(6, QLatin1String("CodiceDestinatario"), escapeMarkup(setup.recipientCode));
            if (!setup.recipientPec.isEmpty())
                l << leaf(6, QLatin1String("PECDestinatario"), escapeMarkup(setup.recipientPec));
        }
        l << tag(4, QLatin1String("</DatiTrasmissione>"));
    }
    // Comes last and may fail. A constructor returns nothing, so the failure is kept as the
    // writer's error and shows in Validate or GetLastError.
    if (setup.sellerFromTemplate) loadSellerTemplate();
}

// Takes the seller section from a prepared file instead of from setSeller. Its lines go into the
// invoice as they are, without escaping and without the register check, so the template must
// already be valid XML.
void EInvoiceWriter::loadSellerTemplate() {
    const QString path = SellerTemplatePath(setup_.programFolder);
    if (!QFileInfo::exists(path)) {
        fail(QStringLiteral("ERR|0000001|File cedente skel non trovato"));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("ERR|0000003|Errore lettura File cedente skel"));
        return;
    }
    QString text = QString::fromUtf8(file.readAll());
    // Brings both kinds of line ending to one before the split; XmlContent puts CR LF back when it
    // joins the lines.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A file that ends with a line break splits into one entry too many: "a\nb\n" gives "a", "b"
    // and an empty one, which would become a blank line in the invoice.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    sellerLines_ = lines;
    sellerWritten_ = true;
}

// Keeps the first error and drops later ones, which are often only its consequences.
void EInvoiceWriter::fail(const QString& text) {
    if (error_) return;
    error_ = true;
    errorText_ = text;
}

QString EInvoiceWriter::GetLastError(bool clear) {
    // Copied before the clearing, which empties the member.
    const QString text = errorText_;
    // Without clearing, the error stands and the writer goes on refusing to validate and save.
    if (clear) {
        error_ = false;
        errorText_.clear();
    }
    return text;
}

// Counts from 1 and gives null outside the range. The writer owns the body, so the pointer is good
// only as long as the writer lives.
EInvoiceBody* EInvoiceWriter::body(int i) const {
    if (i < 1 || i > bodyCount()) return nullptr;
    return bodies_[static_cast<size_t>(i - 1)].get();
}

// Builds the seller section anew at each call, replacing an earlier one or the template's. The
// schema prescribes the sequence of elements, so a new element has to be inserted at its place and
// not just added at the end.
bool EInvoiceWriter::setSeller(const B2bSellerSection& s) {
    // A register group the schema refuses is never written.
    if (const QString missing = MissingReaElement(s); !missing.isEmpty()) {
        fail(QStringLiteral("Sezione Cedente: IscrizioneREA incompleta, manca ") + missing);
        // An earlier seller is removed too, so a refused section cannot leave the previous one in
        // the file.
        sellerLines_.clear();
        sellerWritten_ = false;
        return false;
    }
    const bool b2b = format_ == EInvoiceFormat::B2b;
    QStringList& l = sellerLines_;
    l.clear();
    l << QStringLiteral("<CedentePrestatore>");
    l << QStringLiteral("<DatiAnagrafici>");
    // Country and code form one identifier; with only one of them the whole group is left out.
    if (!blank(s.IdPaese) && !blank(s.IdCodice)) {
        l << tag(3, QLatin1String("<IdFiscaleIVA>"));
        l << leaf(7, QLatin1String("IdPaese"), escapeMarkup(s.IdPaese));
        l << leaf(7, QLatin1String("IdCodice"), t(s.IdCodice));
        l << tag(3, QLatin1String("</IdFiscaleIVA>"));
    }
    // Left out when it equals the VAT number already written, compared without outer blanks.
    if (b2b && !blank(s.CodiceFiscale) && s.CodiceFiscale.trimmed() != s.IdCodice.trimmed())
        l << leaf(3, QLatin1String("CodiceFiscale"), t(s.CodiceFiscale));
    l << tag(3, QLatin1String("<Anagrafica>"));
    // The schema wants either a company name or first name and surname; when all are given the
    // company name wins.
    if (!blank(s.Denominazione)) {
        l << leaf(7, QLatin1String("Denominazione"), name(s.Denominazione));
    } else {
        l << leaf(7, QLatin1String("Nome"), name(s.Nome));
        l << leaf(7, QLatin1String("Cognome"), name(s.Cognome));
    }
    if (b2b && !blank(s.Titolo)) l << leaf(7, QLatin1String("Titolo"), e(s.Titolo));
    if (b2b && !blank(s.CodEORI)) l << leaf(7, QLatin1String("CodEORI"), t(s.CodEORI));
    l << tag(3, QLatin1String("</Anagrafica>"));
    if (b2b) {
        if (!blank(s.AlboProfessionale))
            l << leaf(3, QLatin1String("AlboProfessionale"), e(s.AlboProfessionale));
        if (!blank(s.ProvinciaAlbo)) l << leaf(3, QLatin1String("ProvinciaAlbo"), t(s.ProvinciaAlbo));
        if (!blank(s.NumeroIscrizioneAlbo))
            l << leaf(3, QLatin1String("NumeroIscrizioneAlbo"), t(s.NumeroIscrizioneAlbo));
        if (!blank(s.DataIscrizioneAlbo))
            l << leaf(3, QLatin1String("DataIscrizioneAlbo"), t(s.DataIscrizioneAlbo));
    }
    if (!blank(s.RegimeFiscale)) l << leaf(3, QLatin1String("RegimeFiscale"), t(s.RegimeFiscale));
    l << QStringLiteral("</DatiAnagrafici>");

    l << QStringLiteral("<Sede>");
    // Address, town, province and country of the seat are upper-cased, each before escaping; those
    // of the permanent establishment below keep their case.
    l << leaf(6, QLatin1String("Indirizzo"), e(s.Indirizzo.toUpper()));
    if (!blank(s.NumeroCivico)) l << leaf(6, QLatin1String("NumeroCivico"), t(s.NumeroCivico));
    l << leaf(6, QLatin1String("CAP"), t(s.CAP));
    l << leaf(6, QLatin1String("Comune"), e(s.Comune.toUpper()));
    if (!blank(s.Provincia)) l << leaf(3, QLatin1String("Provincia"), t(s.Provincia.toUpper()));
    l << leaf(6, QLatin1String("Nazione"), t(s.Nazione.toUpper()));
    l << QStringLiteral("</Sede>");

    // The address decides for the whole group: without it the other So fields are not written.
    if (!blank(s.SoIndirizzo)) {
        l << QStringLiteral("<StabileOrganizzazione>");
        l << leaf(6, QLatin1String("Indirizzo"), e(s.SoIndirizzo));
        if (b2b && !blank(s.SoNumeroCivico)) l << leaf(6, QLatin1String("NumeroCivico"), t(s.SoNumeroCivico));
        l << leaf(6, QLatin1String("CAP"), t(s.SoCAP));
        l << leaf(6, QLatin1String("Comune"), e(s.SoComune));
        if (!blank(s.SoProvincia)) l << leaf(3, QLatin1String("Provincia"), t(s.SoProvincia));
        l << leaf(6, QLatin1String("Nazione"), t(s.SoNazione));
        l << QStringLiteral("</StabileOrganizzazione>");
    }

    // MissingReaElement has already passed, so office, number and liquidation state are present
    // and have allowed values here; capital and SocioUnico may still be blank.
    if (reaDue(s)) {
        l << QStringLiteral("<IscrizioneREA>");
        if (!blank(s.Ufficio)) l << leaf(3, QLatin1String("Ufficio"), t(s.Ufficio));
        if (!blank(s.NumeroREA)) l << leaf(3, QLatin1String("NumeroREA"), t(s.NumeroREA));
        if (!blank(s.CapitaleSociale)) l << leaf(3, QLatin1String("CapitaleSociale"), t(s.CapitaleSociale));
        if (!blank(s.SocioUnico)) l << leaf(3, QLatin1String("SocioUnico"), t(s.SocioUnico));
        if (!blank(s.StatoLiquidazione))
            l << leaf(3, QLatin1String("StatoLiquidazione"), t(s.StatoLiquidazione));
        l << QStringLiteral("</IscrizioneREA>");
    }

    // One of the three contacts is enough to open the group, which keeps an empty Contatti element
    // out of the file.
    if (b2b && (!blank(s.Telefono) || !blank(s.Fax) || !blank(s.Email))) {
        l << QStringLiteral("<Contatti>");
        if (!blank(s.Telefono)) l << leaf(3, QLatin1String("Telefono"), t(s.Telefono));
        if (!blank(s.Fax)) l << leaf(3, QLatin1String("Fax"), t(s.Fax));
        if (!blank(s.Email)) l << leaf(3, QLatin1String("Email"), t(s.Email));
        l << QStringLiteral("</Contatti>");
    }
    l << QStringLiteral("</CedentePrestatore>");
    // Validate looks at this flag, not at the lines, to know that there is a seller.
    sellerWritten_ = true;
    return true;
}

// Lays out the buyer without checking it and gives true in every case. Calling it again replaces
// the section. BuildXml takes these lines as they stand, so the call has to come before it.
bool EInvoiceWriter::SetCessionarioCommittente(const BuyerSection& s) {
    QStringList& l = buyerLines_;
    l.clear();
    l << tag(4, QLatin1String("<CessionarioCommittente>"));
    l << tag(6, QLatin1String("<DatiAnagrafici>"));
    if (!blank(s.IdPaese) && !blank(s.IdCodice)) {
        l << tag(8, QLatin1String("<IdFiscaleIVA>"));
        l << leaf(12, QLatin1String("IdPaese"), escapeMarkup(s.IdPaese));
        l << leaf(12, QLatin1String("IdCodice"), t(s.IdCodice));
        l << tag(8, QLatin1String("</IdFiscaleIVA>"));
    }
    if (!blank(s.CodiceFiscale)) l << leaf(8, QLatin1String("CodiceFiscale"), t(s.CodiceFiscale));
    l << tag(8, QLatin1String("<Anagrafica>"));
    // The buyer's name goes through e and not name: it keeps its case, and "&" becomes a reference
    // instead of the letter E.
    if (!blank(s.Denominazione)) {
        l << leaf(12, QLatin1String("Denominazione"), e(s.Denominazione));
    } else {
        l << leaf(12, QLatin1String("Nome"), e(s.Nome));
        l << leaf(12, QLatin1String("Cognome"), e(s.Cognome));
    }
    l << tag(8, QLatin1String("</Anagrafica>"));
    l << tag(6, QLatin1String("</DatiAnagrafici>"));
    l << tag(6, QLatin1String("<Sede>"));
    l << leaf(8, QLatin1String("Indirizzo"), e(s.Indirizzo));
    l << leaf(8, QLatin1String("CAP"), t(s.CAP));
    l << leaf(8, QLatin1String("Comune"), e(s.Comune));
    if (!blank(s.Provincia)) l << leaf(8, QLatin1String("Provincia"), t(s.Provincia));
    l << leaf(8, QLatin1String("Nazione"), t(s.Nazione));
    l << tag(6, QLatin1String("</Sede>"));
    l << tag(4, QLatin1String("</CessionarioCommittente>"));
    return true;
}

bool EInvoiceWriter::Validate() {
    // An error from any earlier step, the template included, is enough to refuse; its text stays
    // as it was.
    if (error_) return false;
    if (!sellerWritten_) {
        fail(QStringLiteral("Sezione Cedente mancante o errata"));
        return false;
    }
    // Stops at the first body in error and puts its number, counted from 1, before the body's own
    // message, as in "Corpo fattura[2] errata:".
    for (int i = 1; i <= bodyCount(); ++i) {
        EInvoiceBody* b = body(i);
        if (!b->Validate()) {
            fail(QStringLiteral("Corpo fattura[") + QString::number(i) + QStringLiteral("] errata:") +
                 b->GetLastError());
            return false;
        }
    }
    return true;
}

// Joins country, file name code, underscore and progressive: "IT", "123" and "00001" give
// IT123_00001.xml. The code in the name is a setting of its own, apart from the transmitter code
// written in the XML. On failure the result is empty and the error is set.
QString EInvoiceWriter::GetFileName() {
    if (!setup_.withTransmission) {
        fail(QStringLiteral("Costruzione nome file impossibile, mancano dati trasmittente"));
        return {};
    }
    const QString fileName = setup_.transmitterCountry + setup_.fileNameCode + QLatin1Char('_') +
                             setup_.progressive + QStringLiteral(".xml");
    // The name comes from the firm's data: it may not lead out of the output folder.
    if (fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) ||
        fileName.contains(QChar(0))) {
        fail(QStringLiteral("Costruzione nome file impossibile, nome non valido:") + fileName);
        return {};
    }
    return fileName;
}

// Puts the prepared sections in file order and changes nothing in the writer, so it can be
// repeated. The list it fills also suits UnwritableCharacterIn, which finds field and line number
// from such lines.
void EInvoiceWriter::BuildXml(QStringList& lines) const {
    lines.clear();
    lines << XmlRootOpenText(format_);
    lines << QStringLiteral("<FatturaElettronicaHeader>");
    if (setup_.withTransmission) lines << transmissionLines_;
    lines << sellerLines_;
    lines << buyerLines_;
    lines << QStringLiteral("</FatturaElettronicaHeader>");
    // Bodies follow the closed header in the order of their numbers, each adding its own lines.
    for (const auto& b : bodies_)
        b->appendXml(lines);
    lines << XmlRootCloseText(format_);
}

// Gives an empty text on success and the operator's message otherwise. Both ways replace the file
// as a whole; they differ in who waits for the disk. Without flushEachFile the data is only sent
// on its way, and the caller owes a SyncEInvoiceFiles for the paths written.
QString EInvoiceWriter::WriteFile(const QString& path, const QByteArray& bytes, bool flushEachFile) {
    const auto makeFolder = [&] { QDir().mkpath(QFileInfo(path).absolutePath()); };
    if (!flushEachFile) {
        // Written aside and renamed over the old file: a reader never sees half a file.
        const QString aside = path + QStringLiteral(".part");
        QFile file(aside);
        // The folder is made when it is missing (a run writes into one folder many times).
        bool opened = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        if (!opened) {
            makeFolder();
            opened = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        }
        // A short write counts as a failure, as on a full disk. The flush hands Qt's buffer to the
        // system; without it there might be nothing yet for sync_file_range to send.
        const bool written = opened && file.write(bytes) == bytes.size() && file.flush();
        // Its way to the disk starts now, while the run builds the next one; the run waits for
        // all of them at its end.
        if (written) ::sync_file_range(file.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
        file.close();
        // The system's rename replaces an existing target in one step, whereas QFile::rename
        // refuses when the target exists.
        if (written &&
            ::rename(QFile::encodeName(aside).constData(), QFile::encodeName(path).constData()) == 0)
            return {};
        // Only the partial file goes; an invoice already standing at the path is left untouched.
        QFile::remove(aside);
        return QStringLiteral("Errore scrittura file ") + path + QStringLiteral(": ") + FileErrorText(file);
    }
    makeFolder();
    QSaveFile file(path);
    // Until the commit the data sits in a temporary file, so a failure in any of the three steps
    // keeps the old invoice.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) return {};
    return QStringLiteral("Errore scrittura file ") + path + QStringLiteral(": ") + FileErrorText(file);
}

// Waits until the files and their names are on the disk. False means that at least one could not
// be opened or synced; the others are still handled, and the result does not tell which one
// failed.
bool SyncEInvoiceFiles(const QStringList& files) {
    // A few at a time: a run of thousands of files may not hold them all open at once.
    constexpr qsizetype Group = 64;
    bool ok = true;
    QStringList folders;
    // The last group is simply shorter: 150 files are taken as 64, 64 and 22.
    for (qsizetype first = 0; first < files.size(); first += Group) {
        std::vector<int> open;
        for (const QString& path : files.mid(first, Group)) {
            // Reading rights are enough, since syncing writes out what the system already holds
            // for the file, whoever wrote it.
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                ok = false;
                continue;
            }
            ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
            // The descriptors are collected first so that writing has started for the whole group
            // before the first wait; syncing one file at a time would add up the waits.
            open.push_back(fd);
            const QString folder = QFileInfo(path).absolutePath();
            // Each folder is noted once, as one sync covers all the names in it.
            if (!folders.contains(folder)) folders << folder;
        }
        for (const int fd : open) {
            if (::fdatasync(fd) != 0) ok = false;
            ::close(fd);
        }
    }
    // The names the files were renamed to.
    for (const QString& folder : std::as_const(folders)) {
        // A rename changes the folder, not the file, so the folder needs its own sync, made after
        // the contents are on the disk.
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0) ok = false;
        if (fd >= 0) ::close(fd);
    }
    return ok;
}

QByteArray EInvoiceWriter::XmlContent() const {
    QStringList lines;
    BuildXml(lines);
    return XmlContent(lines);
}

// Joins with CR LF and closes the last line too. The encoding has to stay UTF-8, as the XML
// declaration in XmlRootOpenText says.
QByteArray EInvoiceWriter::XmlContent(const QStringList& lines) {
    QString text = lines.join(QLatin1String("\r\n"));
    text += QLatin1String("\r\n");
    return text.toUtf8();
}

// Gives the path of the saved file, or an empty text on failure. It looks only at errors already
// recorded; the checks of seller and bodies are made when the caller runs Validate first.
QString EInvoiceWriter::SaveXml() {
    if (error_) return {};
    return SaveXml(XmlContent());
}

bool EInvoiceWriter::TargetPaths(QString& path, QString& copyPath) {
    const QString fileName = GetFileName();
    // Tests the error and not the name, so an error left from an earlier step stops the saving
    // too.
    if (error_) return false;
    // The format decides the output folder; the copy, when wanted, has the same name in its own
    // folder, and an empty copy path means none.
    path = format_ == EInvoiceFormat::Pa ? PaOutPath(fileName) : FeOutPath(fileName);
    copyPath = setup_.copyFolder.isEmpty() ? QString() : QDir(setup_.copyFolder).filePath(fileName);
    return true;
}

QString EInvoiceWriter::SaveXml(const QByteArray& bytes) {
    QString path, copyPath;
    if (!TargetPaths(path, copyPath)) return {};
    // The invoice proper goes first, then the copy. If the copy fails the call fails as well, but
    // the first file is already in place.
    for (const QString& target : {path, copyPath}) {
        if (target.isEmpty()) continue;
        if (const QString e = WriteFile(target, bytes, setup_.flushEachFile); !e.isEmpty()) {
            fail(e);
            return {};
        }
        // The result is ignored on purpose: the invoice is complete without its stylesheet, and
        // only its display in a browser depends on it.
        PlaceEInvoiceStylesheet(QFileInfo(target).absolutePath(), format_);
    }
    return path;
}

PaInvoiceWriter::PaInvoiceWriter(const EInvoiceWriterSetup& setup)
    : EInvoiceWriter(EInvoiceFormat::Pa, setup) {}

// The cast holds because the constructor passes the Pa format, for which the base makes only
// bodies of this type. A null from a number out of range stays null.
PaInvoiceBody* PaInvoiceWriter::GetBody(int i) const {
    return static_cast<PaInvoiceBody*>(body(i));
}

bool PaInvoiceWriter::SetCedentePrestatore(const PaSellerSection& s) {
    return setSeller(widen(s));
}

B2bInvoiceWriter::B2bInvoiceWriter(const EInvoiceWriterSetup& setup)
    : EInvoiceWriter(EInvoiceFormat::B2b, setup) {}

// The same bond between format and body type as in the Pa writer, here for B2B.
B2bInvoiceBody* B2bInvoiceWriter::GetBody(int i) const {
    return static_cast<B2bInvoiceBody*>(body(i));
}

// No widening is needed, as setSeller works on this structure directly.
bool B2bInvoiceWriter::SetCedentePrestatore(const B2bSellerSection& s) {
    return setSeller(s);
}

} // namespace quarvo
