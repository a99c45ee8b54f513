/*
 * Holds the table of the program's settings and the code that turns a setting into text and back.
 * Each row of the table ties a key, its Italian caption and help, and its rule for valid text to a
 * member pointer into ProgramSettings, so one set of functions serves all the field types. Text on
 * its way in is looked up by key, checked against the row's rule and then converted to the field's
 * type; on its way out the field's type alone decides the form. Values from the workstation's ini
 * file take the same path, with refused ones gathered as messages. The table is built on first use
 * and is constant from then on.
 */
#include "app/util/SettingsCatalog.h"

#include "app/util/CertificateFingerprint.h"
#include "app/util/IniFile.h"

namespace quarvo {

namespace {

using P = ProgramSettings;

// The group titles are objects built at start-up, while the catalog copies them on its first use.
// Don't ask for the catalog from a static initialiser in another source file: it might run before
// these strings exist. Rows share a constant rather than repeat the words, so that the titles of
// one group stay identical.
const QString Modules = QStringLiteral("Moduli del programma");
const QString Behaviour = QStringLiteral("Comportamento di schede e documenti");
const QString Modes = QStringLiteral("Modalità di lavoro");
const QString Defaults = QStringLiteral("Valori dei nuovi archivi");
const QString Prints = QStringLiteral("Testi delle stampe e aspetto");
const QString Mail = QStringLiteral("Posta elettronica");
const QString Station = QStringLiteral("Questa postazione (qquarvo.ini)");
const QString Web = QStringLiteral("Dati dal web");

// The longest text a firm setting holds (FIMPOST.VALORE).
constexpr int FirmTextLength = 1000;

// A row for a yes/no field. The accepted text is exactly "0" or "1"; words such as "true" or "si"
// are refused. A field with a third state needs choice() instead, since the parameter takes bool
// members alone.
SettingDef sw(const char* key, const QString& group, const char* caption, const char* help, bool P::*field) {
    SettingDef d;
    // Keys go through fromLatin1, captions and help through fromUtf8. Keys must therefore stay
    // plain ASCII: an accented letter in a UTF-8 source file would become two wrong characters
    // here, while "Modalità" in a caption comes out right.
    d.key = QString::fromLatin1(key);
    d.group = group;
    d.caption = QString::fromUtf8(caption);
    d.help = QString::fromUtf8(help);
    d.kind = SettingKind::Switch;
    d.field = field;
    return d;
}

// A row for a whole number between two limits, both of them allowed: with 1 and 65535, the texts
// "1" and "65535" pass while "0" and "65536" are refused. A value outside the limits is never
// moved to the nearest one.
SettingDef number(const char* key, const QString& group, const char* caption, const char* help, int P::*field,
                  int minimum, int maximum) {
    SettingDef d;
    d.key = QString::fromLatin1(key);
    d.group = group;
    d.caption = QString::fromUtf8(caption);
    d.help = QString::fromUtf8(help);
    d.kind = SettingKind::Integer;
    d.field = field;
    d.minimum = minimum;
    d.maximum = maximum;
    return d;
}

// A row for free text. Callers that name no maxLength get the length a firm setting can hold.
// Longer text is refused, not cut, so a stored value is never a silently shortened one.
SettingDef text(const char* key, const QString& group, const char* caption, const char* help,
                QString P::*field, int maxLength = FirmTextLength) {
    SettingDef d;
    d.key = QString::fromLatin1(key);
    d.group = group;
    d.caption = QString::fromUtf8(caption);
    d.help = QString::fromUtf8(help);
    d.kind = SettingKind::Text;
    d.field = field;
    d.maxLength = maxLength;
    return d;
}

// A template because the listed values can belong to fields of different types. Field is deduced
// from the member pointer and has to be one of the pointer types that SettingDef::field can hold,
// or the assignment below doesn't compile.
template <class Field>
SettingDef choice(const char* key, const QString& group, const char* caption, const char* help, Field field,
                  std::vector<SettingChoice> choices) {
    SettingDef d;
    d.key = QString::fromLatin1(key);
    d.group = group;
    d.caption = QString::fromUtf8(caption);
    d.help = QString::fromUtf8(help);
    d.kind = SettingKind::Choice;
    d.field = field;
    // The list was passed by value, so it belongs to this function and can be moved into the row
    // without touching the caller's copy.
    d.choices = std::move(choices);
    return d;
}

// A row for an Rgb field, whose text form is three numbers parted by commas, such as "255,128,0".
// No limits are given here, because parseColour fixes the range of each part at 0 to 255.
SettingDef colour(const char* key, const QString& group, const char* caption, const char* help,
                  Rgb P::*field) {
    SettingDef d;
    d.key = QString::fromLatin1(key);
    d.group = group;
    d.caption = QString::fromUtf8(caption);
    d.help = QString::fromUtf8(help);
    d.kind = SettingKind::Colour;
    d.field = field;
    return d;
}

// Turns a finished row into one read from the ini file. It wraps the other builders, so they need
// no parameter for the home. The group is overwritten, which is why the rows passed through here
// give {} as theirs. Without the wrapper, ApplyWorkstationSettings would skip the row unless its
// home were set in some other way.
SettingDef station(SettingDef d) {
    d.home = SettingHome::Workstation;
    d.group = Station;
    return d;
}

// One allowed value with the words shown for it. The value is compared letter by letter with the
// setting's text, so it must be written just as SettingText gives it back: "1" for a number, not
// "01".
SettingChoice opt(const char* value, const char* caption) {
    return {QString::fromLatin1(value), QString::fromUtf8(caption)};
}

// Fills the table row by row. A new row needs a field in ProgramSettings and a key that differs
// from the others by more than upper and lower case, because FindSetting ignores case and stops at
// the first match. Rows are checked one at a time, so a rule that joins two settings has no place
// here.
std::vector<SettingDef> buildCatalog() {
    std::vector<SettingDef> c;
    // ---- the modules: what the main menu and the lists show ----
    c.push_back(sw("SwAgenti", Modules, "Agenti e provvigioni",
                   "Mostra \"Anagrafica Agenti\" e \"Regole Provvigionali\"; i documenti calcolano le "
                   "provvigioni degli agenti.",
                   &P::SwAgenti));
    c.push_back(sw("SwArticoliPerFornitore", Modules, "Articoli per fornitore",
                   "Mostra l'elenco degli articoli per fornitore nel menu.", &P::SwArticoliPerFornitore));
    // Three states, so this can't be a switch row, whose check lets through nothing but 0 and 1.
    // Here "2" passes because it is in the list, and "3" is refused because it isn't.
    c.push_back(
        choice("SwBarcode", Modules, "Codici a barre", "Mostra il menu \"Barcodes\".", &P::SwBarcode,
               {opt("0", "Spenti"), opt("1", "Attivi"), opt("2", "Attivi, anche nella scheda articolo")}));
    c.push_back(sw("SwCorrispettivi", Modules, "Corrispettivi", "Mostra \"Corrispettivi\" nel menu.",
                   &P::SwCorrispettivi));
    // The compiler joins neighbouring string pieces with nothing between them. When a help text is
    // broken over several lines, the space between two words has to stand inside one of the
    // pieces, as after "magazzino" here.
    c.push_back(sw("SwDepositi", Modules, "Depositi",
                   "Abilita la merce in transito e i piani mensili dei depositi; il menu del magazzino "
                   "diventa \"Magazzino/Depositi\".",
                   &P::SwDepositi));
    c.push_back(sw("SwDifetti", Modules, "Difetti", "Mostra la tabella \"Difetti\".", &P::SwDifetti));
    c.push_back(sw("SwDistintaBase", Modules, "Distinta base",
                   "Mostra \"Archivi\" > \"Distinta Base\" e, nell'elenco articoli, \"Apri Distinta Base "
                   "(F5)\" e \"Distinta base\".",
                   &P::SwDistintaBase));
    c.push_back(sw("SwEtichette", Modules, "Etichette", "Mostra il menu \"Etichette\".", &P::SwEtichette));
    // Both 1 and 2 mean that the queue is on; they differ in whether documents carry the reference
    // rows. Code that only wants to know whether the feature is active has to test for a value
    // other than 0, not for 1.
    c.push_back(choice("SwFifoContoLavoro", Modules, "FIFO entrate conto lavoro",
                       "Mostra il menu \"FIFO entrate x c/l\"; i documenti tengono la coda FIFO della merce "
                       "in conto lavoro.",
                       &P::SwFifoContoLavoro,
                       {opt("0", "Spenta"), opt("1", "Attiva, con le righe di riferimento nei documenti"),
                        opt("2", "Attiva, senza righe di riferimento")}));
    c.push_back(sw("SwGeneraOrdineDaProposta", Modules, "Ordini da proposte d'acquisto",
                   "Mostra \"Genera ORdine da Proposta\".", &P::SwGeneraOrdineDaProposta));
    c.push_back(sw("SwGestioneOperatori", Modules, "Gestione operatori",
                   "Mostra \"Gestione Operatori ditta\"; bolle e ordini chiedono l'operatore e la sua "
                   "password prima del salvataggio.",
                   &P::SwGestioneOperatori));
    c.push_back(sw("SwListinoExport", Modules, "Listino con esportazione",
                   "Il listino articoli con esportazione sostituisce quello semplice nel menu.",
                   &P::SwListinoExport));
    c.push_back(sw("SwManutenzioneMotore", Modules, "Configuratore di prodotto",
                   "Mostra \"Manutenzione motore\" e il configuratore nell'elenco articoli.",
                   &P::SwManutenzioneMotore));
    c.push_back(sw("SwOrdiniCliente", Modules, "Ordini da cliente",
                   "Mostra \"Ordini da cliente\" e \"Sit. ordini cliente\".", &P::SwOrdiniCliente));
    c.push_back(sw("SwOrdiniFornitore", Modules, "Ordini a fornitore",
                   "Mostra \"Ordini a fornitore\" e \"Sit. ordini a fornitore\".", &P::SwOrdiniFornitore));
    c.push_back(sw("SwPos", Modules, "Punto vendita (POS)", "Mostra \"POS\" nel menu.", &P::SwPos));
    c.push_back(sw("SwPreventivi", Modules, "Preventivi",
                   "Mostra il menu \"Preventivi\" e i preventivi nell'elenco clienti.", &P::SwPreventivi));
    c.push_back(sw("SwProduzione", Modules, "Produzione",
                   "Mostra il menu \"Produzione\" e le voci di magazzino, articoli e ordini legate alla "
                   "produzione.",
                   &P::SwProduzione));
    c.push_back(sw("SwProposteAcquisto", Modules, "Proposte d'acquisto",
                   "Mostra \"Proposte d'acquisto\" e le proposte nell'elenco fornitori.",
                   &P::SwProposteAcquisto));
    c.push_back(sw("SwSchedeTrasporto", Modules, "Schede di trasporto",
                   "Mostra \"Stampa schede di Trasporto\".", &P::SwSchedeTrasporto));
    c.push_back(
        sw("SwStatistiche", Modules, "Statistiche", "Mostra il menu \"Statistiche\".", &P::SwStatistiche));
    c.push_back(sw("SwVendutoPerArticolo", Modules, "Venduto per articolo",
                   "Mostra \"Venduto per articolo\" fra le statistiche.", &P::SwVendutoPerArticolo));
    c.push_back(sw("SwWeb", Modules, "Importazione dati dal web",
                   "Mostra il menu \"Web\" e i dati web nella scheda fornitore.", &P::SwWeb));
    c.push_back(sw("SwDocRifFatture", Modules, "Documenti di riferimento per fatture",
                   "Mostra nell'elenco clienti \"Documenti di riferimento per fatture\" e i riferimenti "
                   "nei dati della fattura elettronica.",
                   &P::SwDocRifFatture));

    // ---- how cards and documents behave ----
    c.push_back(sw("CalcPrezzoDaRicarica", Behaviour, "Prezzo di listino dalla ricarica",
                   "Acceso: il prezzo di listino si calcola da costo e ricarica; spento: la ricarica si "
                   "calcola dal prezzo.",
                   &P::CalcPrezzoDaRicarica));
    c.push_back(sw("RequireNumColli", Behaviour, "Numero colli obbligatorio",
                   "Bolle e fatture accompagnatorie chiedono il numero dei colli.", &P::RequireNumColli));
    c.push_back(sw("SwNotaImpostaUtf", Behaviour, "Nota imposta UTF",
                   "Bolle e fatture aggiungono la nota \"Prezzi comprensivi di imposta UTF e COU\".",
                   &P::SwNotaImpostaUtf));
    c.push_back(sw("SwInsArticoli", Behaviour, "INS aggiunge righe articolo",
                   "Nei carichi e nei documenti da ordini INS aggiunge una riga articolo invece di aprire "
                   "la scelta degli ordini o delle bolle, che resta sul suo pulsante; le didascalie dei "
                   "pulsanti mostrano quale dei due risponde a INS.",
                   &P::SwInsArticoli));
    c.push_back(sw("SwArtZoomRicorda", Behaviour, "Ricerca articoli: ricorda l'ultima",
                   "Ricerca ed elenco articoli si riaprono sull'ultimo articolo, ordine e ricerca.",
                   &P::SwArtZoomRicorda));
    c.push_back(sw("SwRicercaMaiuscolo", Behaviour, "Ricerca per descrizione in maiuscolo",
                   "Le ricerche per descrizione degli articoli si scrivono in maiuscolo.",
                   &P::SwRicercaMaiuscolo));
    c.push_back(sw("SwDuplicaDistinta", Behaviour, "Duplica anche la distinta",
                   "Duplicando un articolo si chiede se copiare anche la sua distinta base.",
                   &P::SwDuplicaDistinta));
    c.push_back(sw("SwApriInModifica", Behaviour, "Apri in modifica",
                   "Le schede dei tipi documento e della distinta base si aprono già in modifica.",
                   &P::SwApriInModifica));
    c.push_back(sw("SwArtLavDaFase", Behaviour, "Articolo lavorato dalla fase",
                   "Le fasi di lavoro propongono codice e descrizione dell'articolo lavorato.",
                   &P::SwArtLavDaFase));
    c.push_back(sw("SwVarianteCarico", Behaviour, "Variante carichi e riepilogative",
                   "I carichi cercano i codici articolo del fornitore; le fatture riepilogative aggiungono "
                   "le righe CONAI e del totale pesi.",
                   &P::SwVarianteCarico));
    c.push_back(sw("SwCaricoEsteso", Behaviour, "Carico da fornitore esteso",
                   "Le righe dei carichi da fornitore si inseriscono e modificano nella scheda estesa: "
                   "prezzi dell'articolo, barcode del fornitore, etichette e listino del fornitore.",
                   &P::SwCaricoEsteso));
    c.push_back(sw("SwSpeseIncasso", Behaviour, "Spese d'incasso",
                   "Bolle e fatture applicano le spese d'incasso dei pagamenti che le chiedono.",
                   &P::SwSpeseIncasso));
    c.push_back(sw("SwTipoElettrodomestico", Behaviour, "Tipo elettrodomestico nel conto lavoro",
                   "I documenti da ordini di conto lavoro (\"CLF\", \"CLL\") scrivono la riga del tipo "
                   "di elettrodomestico: \"Frigoriferi di Vs. proprieta personalizzati\" o "
                   "\"Lavastoviglie di Vs. proprieta personalizzati\".",
                   &P::SwTipoElettrodomestico));
    // This switch and the next refine the FIFO queue that SwFifoContoLavoro turns on. No link
    // between them is enforced at this level: "1" is accepted here even while SwFifoContoLavoro is
    // 0.
    c.push_back(sw("SwFifoPerVoce", Behaviour, "FIFO per voce",
                   "Le bolle registrano ogni voce della coda FIFO con la sua riga di riferimento.",
                   &P::SwFifoPerVoce));
    c.push_back(sw("SwFifoRifArticolo", Behaviour, "FIFO: riga dell'articolo",
                   "Ogni riferimento FIFO di un reso è preceduto dalla riga con articolo e quantità.",
                   &P::SwFifoRifArticolo));
    c.push_back(sw("SwRifOrdineInFattura", Behaviour, "Riferimento ordine in fattura",
                   "Le fatture da bolle scrivono il riferimento dell'ordine del cliente di ogni riga.",
                   &P::SwRifOrdineInFattura));
    c.push_back(sw("SwCodFornitoreInDescrizione", Behaviour, "Codice fornitore nella descrizione",
                   "Le righe degli ordini a fornitore iniziano con il codice articolo del fornitore.",
                   &P::SwCodFornitoreInDescrizione));
    c.push_back(sw("SwSottoclasseInDescrizione", Behaviour, "Sottoclasse nella descrizione",
                   "Le righe dei documenti aggiungono la sottoclasse dell'articolo alla descrizione.",
                   &P::SwSottoclasseInDescrizione));
    c.push_back(sw("SwConfezioneInOrdine", Behaviour, "Confezione negli ordini a fornitore",
                   "La riga di un ordine a fornitore propone la quantità della confezione.",
                   &P::SwConfezioneInOrdine));
    c.push_back(sw("SwQtaDaConfezione", Behaviour, "Quantità dalla confezione",
                   "Le righe dei documenti \"OR\" dei fornitori prendono la confezione come quantità.",
                   &P::SwQtaDaConfezione));
    c.push_back(sw("SwScontiPerClasse", Behaviour, "Sconti per classe",
                   "La scheda articolo mostra gli sconti per classe.", &P::SwScontiPerClasse));
    c.push_back(sw("SwEtichetteImballo", Behaviour, "Etichette imballo",
                   "Dopo la stampa di fatture e bolle con colli si chiede \"Stampa etichette imballo ?\"; "
                   "l'elenco dei documenti emessi mostra la voce.",
                   &P::SwEtichetteImballo));
    c.push_back(sw("SwFatturePA", Behaviour, "Fatture alla pubblica amministrazione",
                   "L'elenco dei documenti emessi mostra il riquadro della pubblica amministrazione; le "
                   "riepilogative il raggruppamento.",
                   &P::SwFatturePA));
    c.push_back(sw("SwStatoSdi", Behaviour, "Stato SDI",
                   "L'elenco dei documenti emessi mostra consegna e "
                   "file della fattura elettronica.",
                   &P::SwStatoSdi));
    c.push_back(sw("SwRiepilogoB2B", Behaviour, "Riepilogative B2B/B2C",
                   "Le esenzioni cliente e le fatture riepilogative offrono i raggruppamenti B2B/B2C.",
                   &P::SwRiepilogoB2B));

    // ---- modes ----
    c.push_back(number("InstallVariant", Modes, "Variante di installazione",
                       "200 è il comportamento comune; 1, 3, 5, 8 e 9 scelgono le varianti di alcune "
                       "stampe e listini.",
                       &P::InstallVariant, 0, 999));
    // The lower limit keeps at least ten characters for the description. Zero and negative widths
    // can't arrive through ApplySettingText, but a value assigned to the field directly isn't
    // checked.
    c.push_back(number("DescArtWidth", Modes, "Larghezza descrizione articolo",
                       "Caratteri della descrizione articolo in righe, stampe ed elenchi.", &P::DescArtWidth,
                       10, 200));
    // The list has a single entry, so "2" is the one text that passes. Any other stored value is
    // refused, and the field then keeps what it held before.
    c.push_back(choice("SelDocModo", Modes, "Righe d'ordine nei documenti",
                       "Come le righe d'ordine aperte entrano in un documento \"MOR\".", &P::SelDocModo,
                       {opt("2", "Dalla griglia delle righe")}));
    // Takes effect where the list doesn't reopen on the last search, which is what
    // SwArtZoomRicorda switches on. The values start at 1, so "0" is refused rather than read as a
    // default.
    c.push_back(choice("OrdineListaArticoli", Modes, "Ordine dell'elenco articoli",
                       "Ordine d'apertura dell'elenco articoli quando non ricorda l'ultima ricerca.",
                       &P::OrdineListaArticoli, {opt("1", "Per codice"), opt("2", "Per descrizione")}));
    c.push_back(choice("TipoPrezzoLista", Modes, "Prezzo negli elenchi articoli",
                       "Colonna del prezzo di ricerca ed elenco articoli.", &P::TipoPrezzoLista,
                       {opt("0", "Prezzo imponibile"), opt("1", "Prezzo di cassa")}));
    // The entry for 1 stands before the one for 0. The order in the list has no effect on checking
    // or storing, since the value is matched by its text and not by its position.
    c.push_back(choice("SwColonnePrezzi", Modes, "Colonne prezzi dell'elenco articoli",
                       "Quali prezzi mostra l'elenco articoli.", &P::SwColonnePrezzi,
                       {opt("1", "Entrambe le colonne"), opt("0", "Una colonna calcolata")}));
    c.push_back(choice("FiltroRigheFatturazione", Modes, "Righe da fatturare",
                       "Quali righe delle bolle entrano in fatturazione.", &P::FiltroRigheFatturazione,
                       {opt("0", "Solo righe con prezzo o descrittive"), opt("1", "Tutte le righe")}));
    c.push_back(choice("ModoNuovoLegameFornitore", Modes, "Nuovi legami articolo-fornitore",
                       "Quante volte l'elenco articoli-fornitore riapre la scheda del nuovo legame.",
                       &P::ModoNuovoLegameFornitore,
                       {opt("0", "Riapre dopo ogni legame"), opt("1", "Una volta")}));
    c.push_back(choice("LegameInsertSingolo", Modes, "Inserimento legami fornitore",
                       "\"Nuovo (INS)\" dei legami articolo-fornitore.", &P::LegameInsertSingolo,
                       {opt("0", "Riapre la scheda finché si annulla"), opt("1", "Un legame per volta")}));
    c.push_back(choice("RigheZeroInFattura", Modes, "Righe descrittive senza prezzo in fattura",
                       "Le fatture differite tengono le righe descrittive a prezzo zero delle bolle.",
                       &P::RigheZeroInFattura, {opt("0", "No"), opt("1", "Sì")}));
    // Goes with the sequence in the next row. "213" starts with 2 and so suits policy 2, while
    // policy 1 wants a sequence without any 2, such as "13". The check here looks at this value
    // alone; according to the help, the comparison with the sequence happens at start-up.
    c.push_back(
        choice("PoliticaSconti", Modes, "Politica sconti", "Controllo della sequenza degli sconti all'avvio.",
               &P::PoliticaSconti,
               {opt("1", "1 - la sequenza non contiene 2"), opt("2", "2 - la sequenza inizia con 2")}));
    c.push_back(text("PoliticaScontiOrdine", Modes, "Sequenza degli sconti",
                     "Cifre della sequenza degli sconti (es. 213) usata da articoli, listini e clienti.",
                     &P::PoliticaScontiOrdine, 10));
    // This is shown to people as it stands, so it has no format of its own: up to 60 characters
    // without control characters, and empty text is accepted too.
    c.push_back(text("ContattoRecupero", Modes, "Contatto per il recupero dei documenti",
                     "Chi chiamare quando un documento resta con il numero provvisorio.",
                     &P::ContattoRecupero, 60));
    c.push_back(number("Vortancli", Modes, "Codice cliente dell'installazione",
                       "5 scrive il file dei record delle fatture.", &P::Vortancli, 0, 99));

    // ---- defaults of new records ----
    c.push_back(text("DefaultProduzPropria", Defaults, "Tipo dei nuovi articoli",
                     "Tipo (produzione propria) di un nuovo articolo.", &P::DefaultProduzPropria, 1));
    c.push_back(text("DefaultUmArticolo", Defaults, "Unità di misura dei nuovi articoli",
                     "Unità tecnica e d'acquisto di un nuovo articolo.", &P::DefaultUmArticolo, 5));
    c.push_back(text("DefaultCodIvaArticolo", Defaults, "Codice IVA dei nuovi articoli",
                     "Codice IVA di un nuovo articolo.", &P::DefaultCodIvaArticolo, 4));
    c.push_back(text("DefaultNazione", Defaults, "Nazione dei nuovi clienti",
                     "Nazione di un nuovo cliente e dei clienti nazionali.", &P::DefaultNazione, 12));
    // A choice between two numbers with no zero. Under mode 1 an empty code isn't an error
    // according to the caption: it is then made from the name and the date.
    c.push_back(choice(
        "CodiceAnagraficaModo", Defaults, "Codice dei nuovi clienti e fornitori",
        "Come una nuova anagrafica riceve il codice.", &P::CodiceAnagraficaModo,
        {opt("1", "Scritto dall'operatore (vuoto: dal nome e dalla data)"), opt("2", "Numero progressivo")}));

    // ---- texts of the prints, look ----
    c.push_back(text("VersionText", Prints, "Riga prodotto e versione",
                     "Stampata nei piedi pagina dei rapporti.", &P::VersionText, 80));
    // Empty is a meaningful value here: it removes the whole credit line, whereas an empty
    // ReportCreditMaker in the next row drops just the author. Empty text passes the check because
    // text rows have an upper length but no lower one.
    c.push_back(text("ReportCreditText", Prints, "Riga dei crediti: prodotto",
                     "Prodotto ed edizione sotto i documenti; vuoto: nessuna riga dei crediti.",
                     &P::ReportCreditText, 80));
    c.push_back(text("ReportCreditMaker", Prints, "Riga dei crediti: autore",
                     "Autore aggiunto alla riga dei crediti; vuoto: nessuno.", &P::ReportCreditMaker, 80));
    c.push_back(text("CustomsAgentLine", Prints, "Riga dello spedizioniere doganale",
                     "Riga della fattura pro-forma con lo spedizioniere; vuoto: nessuna riga.",
                     &P::CustomsAgentLine, 200));
    // Read and written as red, green, blue. Blanks around the numbers are accepted on the way in
    // but not kept: "10, 20, 30" comes back from SettingText as "10,20,30".
    c.push_back(colour("PanelColor", Prints, "Colore dei riquadri",
                       "Colore dei riquadri dati delle schede clienti, fornitori e articoli (R,G,B).",
                       &P::PanelColor));
    c.push_back(colour("PanelFontColor", Prints, "Colore del testo dei riquadri",
                       "Colore del testo in quei riquadri (R,G,B).", &P::PanelFontColor));
    c.push_back(text("LabelShopName", Prints, "Negozio sulle etichette \"Marca Articolo\"",
                     "Nome del negozio stampato sulle etichette 45x25.", &P::LabelShopName, 9));
    c.push_back(text("LabelShopNameMn4", Prints, "Negozio sulle etichette \"Segna Prezzo\"",
                     "Nome del negozio stampato sulle etichette Mn4.", &P::LabelShopNameMn4, 22));
    // The help runs on into the next row as one sentence, so the two rows should stay together.
    // With factor 3 and addend 100, a price of 12.50 is 1250 cents and gives 1250 * 3 + 100 =
    // 3850. The lower limit is 1 because a factor of 0 would give each price the same code.
    c.push_back(number("LabelPriceCodeFactor", Prints, "Prezzo in codice: moltiplicatore",
                       "Il prezzo standard in centesimi moltiplicato per questo numero...",
                       &P::LabelPriceCodeFactor, 1, 9999));
    // At the upper limits of both rows, 9999 and 99999999, a price of 204769 cents already gives
    // 2147485230, which is more than a 32-bit int can hold. Code that does the sum needs a wider
    // type.
    c.push_back(number("LabelPriceCodeAddend", Prints, "Prezzo in codice: addendo",
                       "...più questo numero dà il prezzo in codice delle etichette.",
                       &P::LabelPriceCodeAddend, 0, 99999999));

    // ---- mail ----
    c.push_back(number("MailSmtpPort", Mail, "Porta del server di posta",
                       "Porta SMTP dei server di posta in uscita (25, 465, 587...).", &P::MailSmtpPort, 1,
                       65535));
    // Value 0 doesn't mean "no protection", which is 1. It means that the port decides: 465
    // selects SSL/TLS, 587 STARTTLS, and another port uses STARTTLS if the server offers it.
    c.push_back(choice("MailSecurity", Mail, "Sicurezza della connessione",
                       "Come si protegge la connessione al server di posta.", &P::MailSecurity,
                       {opt("0", "Secondo la porta (465 SSL/TLS, 587 STARTTLS, altre STARTTLS se offerto)"),
                        opt("1", "Nessuna"), opt("2", "STARTTLS"), opt("3", "SSL/TLS")}));
    c.push_back(text("DirectMailSender", Mail, "Mittente dei documenti inviati subito",
                     "Indirizzo del mittente dei documenti spediti alla conferma; vuoto: quello della "
                     "connessione.",
                     &P::DirectMailSender, 254));

    // ---- the web data service ----
    c.push_back(text("WebHost", Web, "Server dei dati web",
                     "Nome o indirizzo del server del negozio web da cui \"Import Dati\" scarica i dati, "
                     "anche come https://server o https://server:porta; vuoto: non configurato.",
                     &P::WebHost, 253));
    c.push_back(
        number("WebPort", Web, "Porta del server dei dati web",
               "Porta HTTP del server (di solito 80; con un indirizzo https:// il valore 80 vale 443).",
               &P::WebPort, 1, 65535));
    // The password has no row of its own, and the help tells the user that it is kept in the
    // workstation's keychain. Don't add it as a text row: SettingText gives back the value of any
    // row as readable text.
    c.push_back(text("WebUser", Web, "Utente del server dei dati web",
                     "Utente con cui l'importazione si presenta al server; vuoto: nessun accesso con "
                     "utente. La password è chiesta al primo uso e custodita nel portachiavi di questa "
                     "postazione, mai nel database; si manda solo con un indirizzo https://.",
                     &P::WebUser, 100));
    c.push_back(number("WebTimeout", Web, "Attesa massima del server dei dati web (secondi)",
                       "Dopo questi secondi senza risposta la richiesta è data per fallita.", &P::WebTimeout,
                       1, 600));
    // Built as a named variable because text() has no parameter for an extra check. The limit of
    // 255 leaves room for both forms in the help: a fingerprint of 64 digits in pairs with ":"
    // between them takes 64 + 31 = 95 characters, and the rest serves longer file paths.
    SettingDef certificate =
        text("WebCertificato", Web, "Certificato del server dei dati web",
             "Per un server https con un certificato proprio: l'impronta SHA-256 del certificato (64 cifre "
             "esadecimali, anche a coppie separate da \":\") o il percorso del suo file (PEM o DER) su "
             "ogni postazione; solo di quel certificato ci si fida oltre a quelli del sistema, e il nome "
             "del server deve restare quello del certificato. Vuoto: solo i certificati del sistema.",
             &P::WebCertificato, 255);
    // The function gets the text after the general checks have passed and returns the reason for a
    // refusal, or an empty string to accept. It must be set before push_back, which stores a copy
    // of the row.
    certificate.check = TrustedCertificateTextError;
    c.push_back(certificate);

    // ---- this workstation ----
    const std::vector<SettingChoice> textPages = {
        opt("CP437", "CP437"), opt("CP850", "CP850 (euro come \"EUR\")"), opt("CP858", "CP858 (con euro)"),
        opt("ISO-8859-1", "ISO 8859-1"), opt("ISO-8859-15", "ISO 8859-15 (con euro)")};
    c.push_back(station(text("TEXTPRINTER", {}, "Stampante a caratteri",
                             "Dispositivo o file (con \"/\") o coda di stampa delle stampe a caratteri.",
                             &P::TextPrinter, 255)));
    c.push_back(station(choice("TEXTPRINTERCODEPAGE", {}, "Tabella caratteri della stampante",
                               "Tabella dei caratteri della stampante a caratteri.", &P::TextPrinterCodePage,
                               textPages)));
    c.push_back(station(text("RAWQUEUECOMMAND", {}, "Comando delle code di stampa",
                             "Programma che manda i dati così come sono a una coda di stampa.",
                             &P::RawQueueCommand, 255)));
    // The lower limit of 5 seconds means that the wait can't be switched off with 0, nor made so
    // short that a slow but working printer is given up at once.
    c.push_back(station(number("PRINTERANSWERTIMEOUT", {}, "Attesa massima della stampante (secondi)",
                               "Dopo questi secondi senza risposta dalla stampante o dal gestore delle code "
                               "di stampa la stampa viene annullata.",
                               &P::PrinterAnswerTimeout, 5, 3600)));
    c.push_back(station(text("LABELPRINTER", {}, "Stampante delle etichette",
                             "Dispositivo o file (con \"/\") o coda della stampante delle etichette.",
                             &P::ArticleLabelPrinter, 255)));
    c.push_back(station(
        choice("LABELPRINTERCODEPAGE", {}, "Tabella caratteri delle etichette",
               "Tabella dei caratteri che l'etichetta chiede alla stampante (^CI).", &P::LabelPrinterCodePage,
               {opt("CP850", "CP850"), opt("CP1252", "Windows 1252"), opt("UTF-8", "UTF-8")})));
    // The length and character rules are all that is tested here. Whether the program exists isn't
    // looked at, so a wrong path passes and shows up when the program is started.
    c.push_back(station(text("SIBLINGPROGRAM", {}, "Programma di stampa e invio",
                             "Programma che stampa e spedisce i documenti (relativo alla cartella del "
                             "programma).",
                             &P::SiblingProgram, 255)));
    c.push_back(station(text("SIBLINGFOLDER", {}, "Cartella del programma di stampa e invio",
                             "Cartella di lavoro di quel programma; vuoto: la cartella del programma.",
                             &P::SiblingWorkFolder, 255)));
    // A blank value passes the check and is stored blank at first. NormalisePdfFolder then
    // replaces it with the default folder, after the whole ini file has been applied.
    c.push_back(station(text("PDFFOLDER", {}, "Cartella dei PDF",
                             "Dove si scrivono i PDF dei documenti; vuoto: PDFDocs nella cartella del "
                             "programma.",
                             &P::PdfFolder, 255)));
    c.push_back(station(text("MAILCAFILE", {}, "Certificati fidati per la posta",
                             "File PEM dei certificati accettati per il server di posta oltre a quelli del "
                             "sistema; vuoto: solo quelli del sistema.",
                             &P::MailCaFile, 255)));
    c.push_back(station(text("LABELPORTCOM1", {}, "Porta COM1 della stampante di etichette",
                             "Dispositivo della porta seriale \"COM1\" della coda etichette.",
                             &P::LabelPortCom1, 255)));
    c.push_back(station(text("LABELPORTCOM2", {}, "Porta COM2 della stampante di etichette",
                             "Dispositivo della porta seriale \"COM2\" della coda etichette.",
                             &P::LabelPortCom2, 255)));
    c.push_back(
        station(number("DBANSWERTIMEOUT", {}, "Attesa massima del server del database (secondi)",
                       "Dopo questi secondi senza risposta dal server del database l'operazione in "
                       "corso viene annullata e la connessione chiusa; si riapre al prossimo accesso.",
                       &P::DbAnswerTimeout, 5, 3600)));
    return c;
}

// Looks for the characters below 0x20, which include tab and line breaks, and for 0x7f. These
// would break values that are kept or printed as one line. Accented letters and the euro sign have
// higher codes and pass.
bool hasControlCharacter(const QString& text) {
    for (const QChar ch : text)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f) return true;
    return false;
}

// Gives no value unless the text has exactly three parts. split keeps empty parts, so "1,2,3," has
// four and "1,,3" has an empty one in the middle; both are refused, and so is empty text.
std::optional<Rgb> parseColour(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3) return std::nullopt;
    int v[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        v[i] = parts.at(i).trimmed().toInt(&ok);
        // toInt returns 0 for text that isn't a number, so ok is needed to tell a real "0" from
        // "x". The range test then stops values such as 256 or -1.
        if (!ok || v[i] < 0 || v[i] > 255) return std::nullopt;
    }
    // The parts go in by position, so the members of Rgb have to be declared in the order red,
    // green, blue.
    return Rgb{v[0], v[1], v[2]};
}

} // namespace

// The local static is built by the first call, once, even if several threads arrive together.
// Nothing changes the vector later, so references and pointers to its rows stay valid until the
// program ends.
const std::vector<SettingDef>& SettingsCatalog() {
    static const std::vector<SettingDef> catalog = buildCatalog();
    return catalog;
}

// Finds a row whatever the case of the key and with blanks around it ignored: " swweb " finds
// SwWeb. The result is nullptr for an unknown key, so callers must test it. The pointer leads into
// the catalog and must not be deleted.
const SettingDef* FindSetting(const QString& key) {
    for (const SettingDef& d : SettingsCatalog())
        if (d.key.compare(key.trimmed(), Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

// Goes by the type of the field and not by def.kind. A choice row over a number therefore needs no
// branch of its own: a field holding 2 gives "2", the same text as its entry in the list. For
// valid values the result can be handed back to ApplySettingText unchanged.
QString SettingText(const SettingDef& def, const ProgramSettings& s) {
    return std::visit(
        [&](auto member) -> QString {
            const auto& value = s.*member;
            using T = std::decay_t<decltype(value)>;
            // The tests have to be if constexpr, since the lambda is compiled once for each field
            // type and value.red, for one, doesn't exist on a bool. A new field type falls into
            // the last branch, which compiles only if it converts to QString.
            if constexpr (std::is_same_v<T, bool>)
                return value ? QStringLiteral("1") : QStringLiteral("0");
            else if constexpr (std::is_same_v<T, int>)
                return QString::number(value);
            else if constexpr (std::is_same_v<T, Rgb>)
                return QStringLiteral("%1,%2,%3").arg(value.red).arg(value.green).arg(value.blue);
            else
                return value;
        },
        def.field);
}

// Returns an empty string if the text is valid for the row, otherwise a full Italian message that
// starts with the caption. It changes nothing, so it can also be used to check input before
// saving.
QString SettingTextError(const SettingDef& def, const QString& text) {
    const QString named = QStringLiteral("Impostazione \"") + def.caption + QStringLiteral("\": ");
    switch (def.kind) {
    case SettingKind::Switch:
        // No blanks are trimmed here, unlike for numbers. ApplySettingText compares the text with
        // exactly "1", so if " 1" passed this check it would be stored as off.
        if (text != QLatin1String("0") && text != QLatin1String("1"))
            return named + QStringLiteral("valore non ammesso (0 o 1): ") + text;
        return {};
    case SettingKind::Integer: {
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        // ok is false for empty text, for "30s" and for numbers too big for an int, so those never
        // reach the limits. For the mail port, "70000" gives the caption, then "da 1 a 65535:
        // 70000". The typed text is added with + after the arg calls, so a "%1" inside it stays as
        // typed; if it is blank, the colon is left out too.
        if (!ok || v < def.minimum || v > def.maximum)
            return named +
                   QStringLiteral("il valore deve essere un numero intero da %1 a %2")
                       .arg(def.minimum)
                       .arg(def.maximum) +
                   (text.trimmed().isEmpty() ? QString() : QStringLiteral(": ") + text);
        return {};
    }
    // An exact comparison with the listed values. A row with an empty list would refuse whatever
    // it is given.
    case SettingKind::Choice:
        for (const SettingChoice& c : def.choices)
            if (c.value == text) return {};
        return named + QStringLiteral("valore non ammesso: ") + text;
    case SettingKind::Colour:
        if (!parseColour(text))
            return named + QStringLiteral("colore non valido, scrivere rosso,verde,blu da 0 a 255: ") + text;
        return {};
    case SettingKind::Text:
        // The general tests come before the row's own check, so that function never sees control
        // characters or text beyond the limit.
        if (hasControlCharacter(text))
            return named + QStringLiteral("il testo contiene caratteri di controllo");
        // A maxLength of 0 means no limit. size() counts UTF-16 units, so an accented letter
        // usually counts as 1 and an emoji as 2 or more.
        if (def.maxLength > 0 && text.size() > def.maxLength)
            return named + QStringLiteral("il testo supera %1 caratteri").arg(def.maxLength);
        // Most rows have no check of their own, so it has to be tested before the call. The reason
        // it gives is put after the caption, like the other messages.
        if (def.check)
            if (const QString why = def.check(text); !why.isEmpty()) return named + why;
        return {};
    }
    // Reached only when kind has a value without a case above, and the text then counts as valid.
    // A new SettingKind therefore needs its own case, or its rows would accept anything.
    return {};
}

// Checks first and writes afterwards: on false, s is exactly as it was. The conversions below rely
// on that check and don't test for errors again.
bool ApplySettingText(const SettingDef& def, const QString& text, ProgramSettings& s) {
    if (!SettingTextError(def, text).isEmpty()) return false;
    std::visit(
        [&](auto member) {
            auto& value = s.*member;
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, bool>)
                value = text == QLatin1String("1");
            else if constexpr (std::is_same_v<T, int>)
                value = text.trimmed().toInt();
            else if constexpr (std::is_same_v<T, Rgb>)
                value = *parseColour(text);
            else
                value = text;
        },
        def.field);
    return true;
}

// Overlays the ini file on values that s already holds: a missing key leaves its field alone, and
// a refused value does so too but adds a message. One bad line doesn't stop the rest.
// ProgramFolder must be set before the call, because the default PDF folder is built from it. An
// empty list means that no value was refused.
QStringList ApplyWorkstationSettings(const IniFile& ini, ProgramSettings& s) {
    QStringList problems;
    for (const SettingDef& def : SettingsCatalog()) {
        // Keys that belong to the firm's settings are passed over, so writing one of them into the
        // ini file has no effect through this function.
        if (def.home != SettingHome::Workstation) continue;
        const std::optional<QString> value = ini.value(def.key);
        // A missing key and a key with an empty value are different cases. The empty one goes on
        // to the check, where a number row reports it as a problem and a text row such as
        // TEXTPRINTER stores it.
        if (!value) continue;
        // ApplySettingText tells only whether it worked, so the check is run a second time to get
        // the wording of the message.
        if (!ApplySettingText(def, *value, s)) problems << SettingTextError(def, *value);
    }
    // Runs after the loop and outside any condition, so the folder is put in order even when the
    // ini file has no PDFFOLDER key or its value was refused.
    NormalisePdfFolder(s);
    return problems;
}

// Ensures that PdfFolder isn't blank and ends in "/", so a file name can be added directly.
// "/srv/pdf" becomes "/srv/pdf/". A second call changes nothing, so it can be repeated after each
// change to the folder.
void NormalisePdfFolder(ProgramSettings& s) {
    // ProgramFolder is joined without a separator and must end in "/" itself: "/opt/app/" gives
    // "/opt/app/PDFDocs/". This step has to come before the next one, which would turn an empty
    // folder into "/", the root, and then it would no longer count as blank.
    if (s.PdfFolder.trimmed().isEmpty()) s.PdfFolder = s.ProgramFolder + QStringLiteral("PDFDocs/");
    if (!s.PdfFolder.endsWith(QLatin1Char('/'))) s.PdfFolder += QLatin1Char('/');
}

} // namespace quarvo
