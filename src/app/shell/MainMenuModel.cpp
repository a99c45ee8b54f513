/*
 * Holds the main menu as a constant table and works out what of it a window may show. The table
 * lists the entries in display order, with the nesting given by depth, and MenuEntryViewOf judges
 * each entry from its start state, its command and the feature switches in ProgramSettings. A
 * second path fills the document submenus: ReadDocumentTypesForMenu reads FTIPDOC in a fixed order
 * and BuildDocumentMenuPlan turns the rows into entries that name submenus of the table. That
 * order matters, because the separators are placed by comparing neighbouring rows. RepeatEntries
 * is separate from both and runs a data entry again and again, with one transaction for each
 * round.
 */
#include "app/shell/MainMenuModel.h"

#include "app/data/DataModule.h"
#include "app/util/Messages.h"

#include <map>

namespace quarvo {

// The whole text is lowered before the first letter is raised, so "FATTURA DIRETTA" becomes
// "Fattura diretta". The removal of words in BuildDocumentMenuPlan relies on this lower case. An
// empty text comes back empty; without the test the index 0 would be out of range.
QString CapitalizeFirst(const QString& text) {
    QString s = text.toLower();
    if (!s.isEmpty()) s[0] = s[0].toUpper();
    return s;
}

// "FATTURA" with code "FA1" gives "Fattura  (fa1)", with two blanks before the parenthesis.
// TypeCodeFromCaption reads the code back out of this form, so the parentheses must stay if the
// layout changes.
QString DocItemCaption(const QString& descrizione, const QString& codice) {
    return CapitalizeFirst(descrizione) + QStringLiteral("  (") + codice.toLower() + QStringLiteral(")");
}

// Takes the text between the first "(" and the first ")" and raises it, undoing the lower case of
// DocItemCaption. In "Fattura  (fa1)" the parentheses are at 9 and 13, so mid(10, 3) gives "fa1"
// and the answer is "FA1". A caption lacking either parenthesis answers nullopt, which a caller
// can tell from the empty code of "()".
std::optional<QString> TypeCodeFromCaption(const QString& caption) {
    const qsizetype open = caption.indexOf(QLatin1Char('('));
    const qsizetype close = caption.indexOf(QLatin1Char(')'));
    if (open < 0 || close < 0) return std::nullopt;
    // A ")" before the first "(" gives an empty code, as a plain substring would.
    if (close <= open) return QString();
    return caption.mid(open + 1, close - open - 1).toUpper();
}

namespace {

// Deletes the first occurrence of `word` (case-sensitive); the blanks around it stay.
void removeFirst(QString& caption, const QString& word) {
    // indexOf answers -1 when the word is absent, and the caption is then left as it is.
    const qsizetype at = caption.indexOf(word, 0, Qt::CaseSensitive);
    if (at >= 0) caption.remove(at, word.size());
}

// The longer phrase must come first. From "Ddt a cliente  (x)" the first pass takes out "a
// cliente"; were "cliente" removed first, the phrase would no longer be found and a stray "a"
// would remain. The second pass serves captions that have the bare word without the preposition.
// As the match minds the case, a caption that begins with "Cliente" keeps that word.
void removeWords(QString& caption, const char* first, const char* second) {
    removeFirst(caption, QString::fromLatin1(first));
    removeFirst(caption, QString::fromLatin1(second));
}

} // namespace

// Sorts each document type into a submenu by the prefix of MENU, then by CF, and for customer
// orders by TIPOEFF as well. The submenu strings are the names of entries in kMainMenu, so
// renaming one there means renaming it here. Rows that fit no case are dropped without a report.
// The entries keep the order of the rows, and the separators depend on it, so the rows should come
// sorted as ReadDocumentTypesForMenu sorts them.
DocMenuPlan BuildDocumentMenuPlan(const std::vector<DocTypeMenuRow>& rows) {
    DocMenuPlan plan;
    // Last INCONTO added to each delivery-note submenu (absent: nothing added yet).
    std::map<QString, QString> lastInConto;

    for (const DocTypeMenuRow& r : rows) {
        const QString menu = r.menu;
        // CF is compared as a whole, so padding around it has to go first. MENU is tested only by
        // its beginning, where trailing blanks make no difference.
        const QString cf = r.cf.trimmed();
        DocMenuEntry e;
        e.code = r.codice;
        e.caption = DocItemCaption(r.descrizione, r.codice);

        // Invoices go to a single submenu whatever CF says.
        if (menu.startsWith(QLatin1String("FU"))) {
            e.submenu = QStringLiteral("FatturaDiretta1");
            e.command = DocMenuCommand::Invoice;
        } else if (menu.startsWith(QLatin1Char('O'))) {
            // One letter is enough for orders, as no other prefix tested here begins with "O".
            e.command = DocMenuCommand::Order;
            // Only customer orders are split further by TIPOEFF. Unlike the other branches, which
            // drop a row whose CF is neither "C" nor "F", this one treats everything but "C" as a
            // supplier order.
            if (cf == QLatin1String("C")) {
                const QString te = r.tipoeff.trimmed();
                if (te == QLatin1String("OA") || te == QLatin1String("OM")) {
                    e.submenu = QStringLiteral("Ordini1");
                } else if (te == QLatin1String("OL")) {
                    e.submenu = QStringLiteral("Incl1");
                    // Incl1 is nested inside Ordini1 in the menu table. The flag becomes true with
                    // the first row placed there, so it tells the caller whether that inner
                    // submenu has anything to offer; the same holds for perallestimentoEnabled.
                    plan.inclEnabled = true;
                } else if (te == QLatin1String("OP")) {
                    e.submenu = QStringLiteral("Perallestimento1");
                    plan.perallestimentoEnabled = true;
                } else {
                    // A customer order with another TIPOEFF gets no entry at all, not even in the
                    // general submenu Ordini1.
                    continue;
                }
            } else {
                e.submenu = QStringLiteral("Ordiniafornitore1");
            }
        } else if (menu.startsWith(QLatin1String("BU"))) {
            e.command = DocMenuCommand::DeliveryNote;
            if (cf == QLatin1String("C")) {
                e.submenu = QStringLiteral("DDT1");
                // The submenu already says who the document is for, so the words are taken out of
                // the caption: "Ddt vendita a cliente  (x)" keeps "Ddt vendita" and the code. The
                // code itself is not affected in e.code, which was set from the row.
                removeWords(e.caption, "a cliente", "cliente");
            } else if (cf == QLatin1String("F")) {
                e.submenu = QStringLiteral("DDT2");
                removeWords(e.caption, "a fornitore", "fornitore");
            } else {
                continue;
            }
            // Groups the delivery notes of one submenu by INCONTO, with a line between groups. For
            // the values "", "V", "V", "L" only "L" gets a separator before it: the first "V"
            // follows an empty value, the second equals the one before. An empty value after "L"
            // gets one too, since the test looks at the previous value only.
            const QString inConto = r.inconto.trimmed();
            auto last = lastInConto.find(e.submenu);
            if (last != lastInConto.end() && !last->second.isEmpty() && last->second != inConto) {
                DocMenuEntry sep;
                // The separator belongs to the same submenu as the entry that follows and is
                // pushed before it. Its code stays unset, so a reader of the plan must look at the
                // separator flag before treating an entry as a document type.
                sep.submenu = e.submenu;
                sep.separator = true;
                sep.caption = QStringLiteral("-");
                sep.command = e.command;
                plan.entries.push_back(sep);
            }
            // Stored after each accepted row, even when empty, so the next comparison is with the
            // direct predecessor. DDT1 and DDT2 have their own values in the map, and a change
            // from customer to supplier rows therefore makes no separator.
            lastInConto[e.submenu] = inConto;
        } else if (menu.startsWith(QLatin1String("NO"))) {
            // The debit and credit notes follow the same split by CF as the delivery notes but are
            // not grouped by INCONTO, so no separators appear in these submenus.
            e.command = DocMenuCommand::DebitCreditNote;
            if (cf == QLatin1String("C")) {
                e.submenu = QStringLiteral("Acliente2");
                removeWords(e.caption, "a cliente", "cliente");
            } else if (cf == QLatin1String("F")) {
                e.submenu = QStringLiteral("AFornitore2");
                removeWords(e.caption, "a fornitore", "fornitore");
            } else {
                continue;
            }
        } else if (menu.startsWith(QLatin1String("BE")) || menu.startsWith(QLatin1String("FE"))) {
            // Two prefixes share the loading submenus. The phrases to remove begin with "da" here,
            // since goods come from the customer or supplier, while the outgoing documents above
            // use "a".
            e.command = DocMenuCommand::Loading;
            if (cf == QLatin1String("C")) {
                e.submenu = QStringLiteral("Dacliente1");
                removeWords(e.caption, "da cliente", "cliente");
            } else if (cf == QLatin1String("F")) {
                e.submenu = QStringLiteral("Dafornitore1");
                removeWords(e.caption, "da fornitore", "fornitore");
            } else {
                continue;
            }
        } else {
            // An unknown prefix is skipped, so a document type can exist in FTIPDOC without
            // showing up in the menu.
            continue;
        }
        // Reached only with a submenu and a command set, because each case that finds no place has
        // already gone on to the next row.
        plan.entries.push_back(e);
    }
    return plan;
}

namespace {
// Shared by the lookup of one type and the reading of the whole list, so both fill the same
// fields. A column added to DocTypeMenuRow needs its line here; the queries select every column
// and need no change.
DocTypeMenuRow menuRowOf(const db::Row& row) {
    DocTypeMenuRow r;
    r.codice = row.text(QStringLiteral("CODICE"));
    r.descrizione = row.text(QStringLiteral("DESCRIZIONE"));
    r.menu = row.text(QStringLiteral("MENU"));
    r.cf = row.text(QStringLiteral("CF"));
    r.inconto = row.text(QStringLiteral("INCONTO"));
    r.tipoeff = row.text(QStringLiteral("TIPOEFF"));
    r.tipoform = row.text(QStringLiteral("TIPOFORM"));
    r.menord = static_cast<int>(row.integer(QStringLiteral("MENORD")));
    return r;
}
} // namespace

// The code is bound as a parameter and compared as it is given, without trimming or raising.
// TypeCodeFromCaption already answers upper case, so its result can be looked up here for codes
// stored in upper case. Unlike ReadDocumentTypesForMenu, this function catches no database error:
// it passes on to the caller, and nullopt means only that the row does not exist.
std::optional<DocTypeMenuRow> FindDocumentType(DataModule& dm, const QString& code) {
    const auto row = dm.ReadOne(QStringLiteral("select * from FTIPDOC where Codice = ?"), {code});
    if (!row) return std::nullopt;
    return menuRowOf(*row);
}

// The form codes that go with each command. Some codes belong to more than one command: "FAT" is
// listed for invoices and for debit and credit notes, "BOL" and "MOR" for invoices and delivery
// notes. A code alone therefore does not identify the command.
QStringList EditorFormsOf(DocMenuCommand command) {
    switch (command) {
    case DocMenuCommand::Invoice:
        return {QStringLiteral("FAT"), QStringLiteral("BOL"), QStringLiteral("MOR")};
    case DocMenuCommand::DeliveryNote:
        return {QStringLiteral("BOL"), QStringLiteral("MOR")};
    case DocMenuCommand::Order:
        return {QStringLiteral("ORD")};
    case DocMenuCommand::DebitCreditNote:
        return {QStringLiteral("FAT")};
    case DocMenuCommand::Loading:
        return {QStringLiteral("COE")};
    }
    // Reached only by a value that is none of the listed commands. The switch has no default
    // label, which lets a compiler warn when a new command is added without its forms.
    return {};
}

// Answers rows or an error text, never both, and lets no DbError out, so the caller has to look at
// the error before it takes an empty list to mean that there are no document types.
DocTypesRead ReadDocumentTypesForMenu(DataModule& dm) {
    DocTypesRead out;
    try {
        // Sorting by menu and cf brings the rows of one submenu together; menOrd then gives the
        // order within it. InConto comes last, so it decides only between rows with equal menOrd,
        // and the grouping of the delivery notes rests on menOrd keeping equal INCONTO values next
        // to each other.
        const auto rows = dm.ReadRows(QStringLiteral(" select * from FTIPDOC   where 1 = 1 "
                                                     "  order by menu, cf, menOrd, InConto "));
        for (const db::Row& row : rows)
            out.rows.push_back(menuRowOf(row));
    } catch (const db::DbError& e) {
        // Rows may already have been copied when the error comes; a partial menu would look
        // complete, so they are thrown away.
        out.rows.clear();
        out.error = QStringLiteral("TipDoc:") + QStringLiteral(" Archivio Non Disponibile:") + e.message();
    }
    return out;
}

namespace {

// The builders are constexpr so that the whole table can be a constant. Fields not set here keep
// the defaults of MainMenuEntry, and the calls chained after a builder in the table, such as
// shownWhen or startsAs, change only what differs from them. A submenu gets no command of its own.
constexpr MainMenuEntry submenu(int depth, const char* name, const char* caption) {
    MainMenuEntry e;
    e.depth = depth;
    e.kind = MenuEntryKind::Submenu;
    e.name = name;
    e.caption = caption;
    return e;
}

// Two items that do the same thing name the same command.
constexpr MainMenuEntry item(int depth, const char* name, const char* caption, const char* command) {
    MainMenuEntry e;
    e.depth = depth;
    e.kind = MenuEntryKind::Item;
    e.name = name;
    e.caption = caption;
    e.command = command;
    return e;
}

// An item with no action in any configuration: it stays disabled.
constexpr MainMenuEntry idleItem(int depth, const char* name, const char* caption) {
    return item(depth, name, caption, "");
}

// Only the depth matters for a separator: it decides which submenu the line falls into. It has no
// name by which it could be looked up.
constexpr MainMenuEntry separator(int depth) {
    MainMenuEntry e;
    e.depth = depth;
    e.kind = MenuEntryKind::Separator;
    return e;
}

// Indented by depth to show the menus' nesting. The document submenus ("Da fornitore", "Fatture di
// uscita", "DDT1"...) get their items from the document types when the main window is first shown.
// Items kept out of sight in the old menu wait for their command (HiddenWithoutCommand): once the
// form behind one is part of the program, the menu reaches it.
// clang-format off
constexpr MainMenuEntry kMainMenu[] = {
    submenu(0, "Sistema1", "&Sistema"),
        item(1, "DatidibasediTta1", "Dati di base di&Tta", "firmData"),
        item(1, "GestioneOperatoriditta1", "&Gestione Operatori ditta", "firmOperators").switchedBy("SwGestioneOperatori"),
        // The guard passwords are changed here whether operators are managed or not.
        item(1, "PasswordSistema1", "&Password supervisore/ditta", "guardPasswords"),
        item(1, "Manutenzionemotore1", "Manutenzione motore", "configuratorFamilies").switchedBy("SwManutenzioneMotore"),
        submenu(1, "AssistenzaTecnicainremoto1", "Assistenza &Tecnica in remoto"),
            item(2, "Stringatickets1", "Stringa &Ticket", "supportTicketString"),
            submenu(2, "Assistenza1", "Assistenza"),
                item(3, "Comandidiretti1", "&Comandi diretti DB", "directDbCommands")
                    .gatedBy(MenuGate::Supervisor, "Comandi diretti DB"),
                item(3, "Tipidocumenti1", "&Tipologie documenti", "documentTypes")
                    .gatedBy(MenuGate::Supervisor, "Tipologie documenti")
                    .startsAs(MenuStart::HiddenWithoutCommand),
                item(3, "abelleGenManutenibili1", "Tabelle &Gen.Manutenibili", "genericTables")
                    .gatedBy(MenuGate::Supervisor, " Tabelle gen.manutenibili"),
                // The form of "Canc./Riprist. documenti emessi", with its supervisor controls.
                item(3, "SUManDocumenti1", "Manutenzione &Documenti", "issuedDocumentsMaintenance")
                    .gatedBy(MenuGate::Supervisor, "Manutenzione documenti")
                    .inMaintenanceMode(MaintenanceModeUse::OnWhileRunning),
        item(1, "Datidibase1", "&Dati di base", "baseSettings").startsAs(MenuStart::HiddenWithoutCommand),
        // The firm's switches, defaults, print texts and mail, and this workstation's printers.
        item(1, "Impostazioni1", "&Impostazioni", "programSettings").gatedBy(MenuGate::Supervisor, "Impostazioni"),
        item(1, "Configurazionestame1", "&Configurazione stampe", "printLayouts")
            .gatedBy(MenuGate::Supervisor, " Configurazione stampe  ")
            .startsAs(MenuStart::HiddenWithoutCommand),
        item(1, "taBellastampantidirete1", "Ta&Bella stampanti di rete", "networkPrinters").startsAs(MenuStart::HiddenWithoutCommand),
        // Outgoing mail: the connections, and one message with an attachment.
        item(1, "MailServers1", "&Mail Servers posta in uscita", "mailServers").startsAs(MenuStart::HiddenWithoutCommand),
        item(1, "Parametriemail1", "Invio e-mail con &allegato", "mailWithAttachment").startsAs(MenuStart::HiddenWithoutCommand),
        // The bulk runs behind the supervisor's or the firm's password.
        item(1, "fart3ToDB1", "fart3ToDB", "importBillsFromFart3")
            .gatedBy(MenuGate::SupervisorOrFirm, "fart3ToDB")
            .asks("Conferma generazione DB da fart3 ?")
            .startsAs(MenuStart::HiddenWithoutCommand),
        item(1, "PopolaStoricoCosti1", "&Popola Storico Costi", "populateCostHistory")
            .gatedBy(MenuGate::SupervisorOrFirm, "Popola Storico Costi")
            .startsAs(MenuStart::HiddenWithoutCommand),
        idleItem(1, "Crealistinogenerico1", "&Crea listino generico").startsAs(MenuStart::Hidden),
        submenu(1, "ManutenzioneDB1", "Manutenzione DB").startsAs(MenuStart::HiddenWithoutCommand),
            item(2, "Comandidiretti2", "Comandi diretti", "directDbCommands")
                .gatedBy(MenuGate::Supervisor, "Comandi diretti DB")
                .startsAs(MenuStart::HiddenWithoutCommand),
            item(2, "RicalcolacostiListino1", "Ricalcola costi Listino", "recalcPriceListCosts")
                .gatedBy(MenuGate::SupervisorOrFirm, "Ricalcola costi listino")
                .startsAs(MenuStart::HiddenWithoutCommand),
            item(2, "AllineaAnagraficaDistintabase1", "Allinea Anagrafica/Distinta base", "alignBillOfMaterialsFlags")
                .gatedBy(MenuGate::SupervisorOrFirm, "Allineam. Anagrafica/DB")
                .asks("Conferma Allineamento Parametri Anagrafica/Distinta base ?")
                .startsAs(MenuStart::HiddenWithoutCommand),
            item(2, "RicalcolaImportosuFART11", "Ricalcola Importi Legami ART-FOR", "recalcSupplierLinkAmounts")
                .gatedBy(MenuGate::SupervisorOrFirm, "Ricalc.imp.legami art.-fornitori")
                .asks("Conferma ricalcolo Importi per legami Articoli-Fornitori?")
                .startsAs(MenuStart::HiddenWithoutCommand),
        item(1, "Uscita1", "&Uscita (Alt+F4)", "exitProgram"),
    submenu(0, "Archivi1", "&Archivi"),
        item(1, "AnagraficaFornitori1", "Anagrafica &Fornitori", "suppliers"),
        item(1, "AnagraficaClienti1", "Anagrafica &Clienti", "customers"),
        item(1, "AnagraficaVettori1", "Anagrafica Vettori", "carriers"),
        item(1, "AnagraficaAgenti1", "Anagrafica Agenti", "agents").switchedBy("SwAgenti"),
        item(1, "ListinoArticoli1", "&Listino Articoli", "articleList").shownWhen("!SwListinoExport"),
        submenu(1, "ListinoarticoliM", "&Listino Articoli").shownWhen("SwListinoExport"),
            item(2, "ListinoArticoli2", "&Listino Articoli", "articleList"),
            item(2, "EXportListinoArticoli1", "E&Xport Listino Articoli", "exportArticlePriceList"),
        submenu(1, "DistintaBase1", "Distinta Base")
            .shownWhen("SwDistintaBase").startsAs(MenuStart::DisabledUntilShown),
            item(2, "Esplosione1", "Esplosione", "bomExplosion"),
            item(2, "Implosione1", "Implosione", "bomImplosion"),
        separator(1),
        submenu(1, "PrimeNote1", "Prime &Note"),
            item(2, "TabellaConti2", "&Tabella Conti", "accountsTable"),
            item(2, "PrimaNotaCassa1", "Prima Nota &Cassa", "cashFirstNote"),
            item(2, "PrimaNotaBanca2", "Prima Nota &Banca", "bankFirstNote"),
            item(2, "CorriSpettivi2", "Corri&Spettivi", "corrispettiviEntries").switchedBy("SwCorrispettivi"),
            item(2, "POS1", "&POS", "posEntries").switchedBy("SwPos"),
            item(2, "RegistazioneDoppia1", "&Registazione Doppia", "doubleRegistrations").startsAs(MenuStart::HiddenWithoutCommand),
        submenu(1, "ListaScaDenze1", "Lista Sca&Denze"),
            item(2, "Scadenzario2", "&Scadenzario", "deadlineSchedule"),
            item(2, "RicevuteBancarie2", "&Ricevute Bancarie", "ribaBankReceipts")
                .shownWhen("SwRicevuteBancarie").startsAs(MenuStart::HiddenUntilShown),
            item(2, "PreparazioneFileRiba1", "&Preparazione file RIBA", "ribaFilePreparation"),
            item(2, "StampaRicevuteBancarie1", "S&tampa Ricevute Bancarie", "ribaReceiptsDuePrint"),
        separator(1),
        submenu(1, "Tabellegenerali1", "Tabelle generali"),
            item(2, "AliquoteIVA1", "Aliquote/Esenzioni &Iva", "vatCodes"),
            item(2, "Tipipagamento1", "Tipi &Pagamento", "paymentTerms"),
            item(2, "DirottamentiScadenzePag1", "&Dirottamenti Scadenze Pag.", "paymentDiversions")
                .startsAs(MenuStart::HiddenWithoutCommand),
            item(2, "Banche1", "&Banche/Agenzie", "banksAndBranches"),
            submenu(2, "Barcodes1", "Barcodes").switchedBy("SwBarcode"),
                item(3, "Interni1", "Interni", "internalBarcodes")
                    .enabledWhen("BarcodeEnabled").startsAs(MenuStart::HiddenWithoutCommand),
                submenu(3, "InternazionaliEAN1", "Internazionali EAN").startsAs(MenuStart::HiddenWithoutCommand),
                    item(4, "PerFornitore1", "Per Fornitore", "eanBarcodesBySupplier")
                        .enabledWhen("BarcodeEnabled").startsAs(MenuStart::HiddenWithoutCommand),
                    item(4, "PerArticolo5", "Per Articolo", "eanBarcodesByArticle")
                        .enabledWhen("BarcodeEnabled").startsAs(MenuStart::HiddenWithoutCommand),
                    item(4, "tutti6", "&Per Articolo+Fornitore", "eanBarcodesByArticleSupplier")
                        .enabledWhen("BarcodeEnabled").startsAs(MenuStart::HiddenWithoutCommand),
                    item(4, "Tutti7", "&Tutti", "eanBarcodesAll")
                        .enabledWhen("BarcodeEnabled").startsAs(MenuStart::HiddenWithoutCommand),
            item(2, "Generici1", "&Generici", "genericArticles").shownWhen("SwProduzione"),
            item(2, "Difetti1", "Di&Fetti", "defects").switchedBy("SwDifetti"),
            item(2, "Classiprodotto1", "&Classi/Sottoclassi prodotto", "productClasses"),
            // Not in the old menu, which left the warehouse causals without a road.
            item(2, "Causalimagazzino1", "Causali di &magazzino", "stockCausals"),
            item(2, "AspettoBeni1", "Asp&Etto Beni", "goodsAppearance"),
            item(2, "Mezzo1", "&Mezzo", "transportMeans"),
            item(2, "Unitadimisura1", "&Unita di Misura", "unitsOfMeasure"),
            item(2, "Zoneagenti1", "Regole Provvigionali", "commissionRules").switchedBy("SwAgenti"),
            separator(2),
            item(2, "LegamiFornitoriArticoli1", "Legami Fornitori -Articoli", "supplierArticleLinks"),
        submenu(1, "ConfManDocumenti1", "Conf./Man. Documenti"),
            // Registered with its own "Attenzione" question.
            item(2, "Numerazioni1", "Numerazioni", "numberingSeries"),
            item(2, "Mandocumentiemessi1", "Canc./Riprist. documenti emessi", "issuedDocumentsMaintenance")
                .asks(" >>> Attenzione\r\n\r\n La cancellazione/ripristino dei documenti emessi\r\n"
                      " e' una operazione critica\r\n\r\n Vuoi proseguire ? ")
                .inMaintenanceMode(MaintenanceModeUse::Off),
        item(1, "Magazzini1", "Ma&Gazzini", "warehouses").startsAs(MenuStart::HiddenWithoutCommand),
        item(1, "Stabilimenti1", "Stabili&Menti", "plants").startsAs(MenuStart::HiddenWithoutCommand),
    submenu(0, "Magazzino1", "&Magazzino").startsAs(MenuStart::DisabledUntilShown),
        submenu(1, "Carico1", "&Carico"),
            submenu(2, "Dafornitore1", "Da fornitore"),
            submenu(2, "Dacliente1", "Da cliente"),
        submenu(1, "Movimenti1", "Movimenti"),
            submenu(2, "MovimentiPerArticolo1", "Per &Articolo"),
                item(3, "Tutti2", "&Tutti i movimenti", "stockMovementsByArticle"),
                item(3, "VersoFornitori1", "Relativi a &Fornitori", "stockMovementsByArticleToSuppliers"),
                item(3, "versoClienti1", "Relativi a &Clienti", "stockMovementsByArticleToCustomers"),
            item(2, "PerarticoloFornitore1", "Per articolo + &Fornitore", "stockMovementsByArticleSupplier"),
            item(2, "PerarticoloCliente1", "Per articolo + &Cliente", "stockMovementsByArticleCustomer"),
            item(2, "Articoliperfornitore1", "Per gli articoli f&Orniti da ...", "stockMovementsOfSupplierArticles")
                .shownWhen("SwArticoliPerFornitore"),
        submenu(1, "Giacenze1", "&Giacenze"),
            item(2, "Perarticolo1", "Per &Articolo", "stockByArticle"),
            item(2, "Permagazzino1", "Per &Magazzino", "stockByWarehouse"),
        submenu(1, "FIFOentratexcl1", "&FIFO entrate x c/l ").switchedBy("SwFifoContoLavoro"),
            item(2, "PerArticolo2", "Per &Articolo", "fifoQueueByArticle"),
            item(2, "PerCliente1", "Per &Cliente", "fifoQueueByCustomer"),
            item(2, "Tutti1", "&Tutti", "fifoQueueAll"),
        item(1, "ListaDocumentidiCarico1", "&Lista documenti di carico", "loadingDocumentList"),
        idleItem(1, "Inventario2", "Inventario ").startsAs(MenuStart::Hidden),
        submenu(1, "MerceinTansitoperCLavoro1", "Merce in Transito per C/Lavoro ")
            .enabledWhen("SwDepositi").shownWhen("SwProduzione"),
            item(2, "Esportazioni1", "Esportazioni", "transitGoodsExports"),
            item(2, "Importazioni1", "Importazioni", "transitGoodsImports"),
        item(1, "PianificaMensile1", "Pianifica Mensile ", "monthlyPlan").switchedBy("SwDepositi"),
        submenu(1, "PianificaMensileApprovvigionamentoDepositi1", "&Pianifica mensile approvvigionamento Depositi")
            .switchedBy("SwDepositi"),
            item(2, "PerCliente6", "&Per Cliente", "depotSupplyPlanByCustomer"),
            item(2, "Tutti9", "Per &Tutti i Clienti", "depotSupplyPlanAll"),
    submenu(0, "Documenti1", "&Documenti").startsAs(MenuStart::DisabledUntilShown),
        submenu(1, "FatturaDiretta1", "Fatture di uscita").startsAs(MenuStart::DisabledUntilShown),
        item(1, "Fattureriepilogative1", "Fatture riepilogative", "summaryInvoices")
            .tells(" >>> ATTENZIONE <<< \r\n\r\n FATTURE RIEPILOGATIVE: E' CONSIGLIABILE\r\n"
                   " EFFETTUARE UN SALVATAGGIO DEGLI ARCHIVI!!\r\n")
            .startsAs(MenuStart::HiddenUntilShown),
        submenu(1, "FattureElettroniche1", "Fatture &Elettroniche").startsAs(MenuStart::HiddenUntilShown),
            item(2, "FatturedaEmettere1", "&Generazione fatture in formato elettronico (xml)", "eInvoiceGeneration"),
            item(2, "EFattureEmesse", "Fatture &Emesse in formato xml ", "eInvoicesIssued"),
        separator(1),
        submenu(1, "Ordini1", "Ordini da cliente").shownWhen("SwOrdiniCliente"),
            submenu(2, "Incl1", "In conto /lavoro"),
            submenu(2, "Perallestimento1", "In c/vendita "),
        submenu(1, "Ordiniafornitore1", "Ordini a fornitore ").shownWhen("SwOrdiniFornitore"),
        submenu(1, "DDT1", "DDT di uscita a CLIENTE"),
        submenu(1, "DDT2", "DDT di uscita a FORNITORE"),
        separator(1),
        submenu(1, "NoteDebCredito1", "Note Deb/&Credito"),
            submenu(2, "Acliente2", "A &Cliente"),
            submenu(2, "AFornitore2", "A &Fornitore").startsAs(MenuStart::Hidden),
        separator(1),
        submenu(1, "Preventivi1", "Preventivi").switchedBy("SwPreventivi"),
            item(2, "Generazionepreventivo1", "Generazione preventivo", "newQuote"),
            submenu(2, "ListaPreventivi1", "Lista "),
                submenu(3, "TuttiPreventivi1", "Tutti"),
                    item(4, "Confermati1", "Confermati", "quotesConfirmed"),
                    item(4, "Nonconfermati1", "Non confermati", "quotesUnconfirmed"),
                submenu(3, "PerclientePreventivi1", "Per cliente"),
                    item(4, "Confermati2", "Confermati", "customerQuotesConfirmed"),
                    item(4, "Nonconfermati2", "Non confermati", "customerQuotesUnconfirmed"),
        submenu(1, "Propostedacquisto1", "Proposte d'acquisto").switchedBy("SwProposteAcquisto"),
            item(2, "GenerazioneProposta1", "Generazione Proposta", "newPurchaseProposal"),
            submenu(2, "ListaProposte1", "Lista"),
                submenu(3, "PerFornitoreProposte1", "Per Fornitore"),
                    item(4, "NonConfermate1", "Non Confermate", "supplierProposalsUnconfirmed"),
                    item(4, "Confermate1", "&Confermate", "supplierProposalsConfirmed"),
                submenu(3, "TutteProposte1", "Tutte"),
                    item(4, "Confemrate1", "Confermate", "proposalsConfirmed"),
                    item(4, "NonConfermate2", "Non Confermate", "proposalsUnconfirmed"),
        separator(1),
        submenu(1, "ListaDocumenti1", "&Lista Documenti"),
            item(2, "Emessi1", "&Emessi (Tutti)", "issuedDocuments"),
            separator(2),
            item(2, "DDTdafatturare1", "DDT da fatturare", "deliveryNotesToInvoice"),
        separator(1),
        item(1, "GeneraORdinedaProposta1", "&Genera ordini da Pianificazione", "ordersFromPlanning")
            .switchedBy("SwGeneraOrdineDaProposta"),
        separator(1),
        item(1, "StampaschedediTrasporto1", "Stampa schede di Trasporto", "transportSheetPrint").shownWhen("SwSchedeTrasporto"),
    submenu(0, "Ordinidacliente1", "Sit. &ordini cliente").shownWhen("SwOrdiniCliente"),
        submenu(1, "ListaInevasiSaldo1", "&Lista Inevasi (Aperti/A Saldo)"),
            item(2, "ODCtutti", "&Tutti", "customerOrderBacklogAll"),
            item(2, "ODCarticolo", "Per &Articolo", "customerOrderBacklogByArticle"),
            item(2, "ODCCliente", "Per &Cliente", "customerOrderBacklogByCustomer"),
            item(2, "ODCarticoloCliente", "&Per articolo + cliente", "customerOrderBacklogByArticleCustomer"),
        submenu(1, "ListaInevasiAperti1", "Lista &Inevasi ( Aperti )"),
            item(2, "Tutti4", "&Tutti", "openCustomerOrdersAll"),
            item(2, "PerArticolo4", "Per &Articolo", "openCustomerOrdersByArticle").startsAs(MenuStart::HiddenWithoutCommand),
            item(2, "PerCliente3", "Per &Cliente", "openCustomerOrdersByCustomer"),
            item(2, "PerArticoloCliente2", "&Per Articolo + Cliente ", "openCustomerOrdersByArticleCustomer").startsAs(MenuStart::HiddenWithoutCommand),
        item(1, "ListaOrdiniProdIterna1", "Lista Ordini Prod. Interna", "internalProductionOrders").switchedBy("SwProduzione"),
        submenu(1, "FabbisognoMaterialeperCLavoro1", "&Fabbisogno Materiale per C/Lavoro")
            .switchedBy("SwProduzione"),
            item(2, "Tutti5", "&Tutti", "subcontractMaterialNeedsAll"),
            item(2, "PerCliente4", "Per &Cliente", "subcontractMaterialNeedsByCustomer"),
    submenu(0, "Ordiniafornitore2", "Sit. ordini a &fornitore").shownWhen("SwOrdiniFornitore"),
        submenu(1, "Listanonevasi1", "Lista non evasi"),
            item(2, "ODFtutti", "Tutti", "supplierOrderBacklogAll"),
            item(2, "ODFarticolo", "Per Articolo", "supplierOrderBacklogByArticle"),
            item(2, "ODFCliente", "Per Fornitore", "supplierOrderBacklogBySupplier"),
            item(2, "ODFarticolocliente", "Per articolo + fornitore", "supplierOrderBacklogByArticleSupplier"),
    submenu(0, "Produzione1", "Produzione").switchedBy("SwProduzione"),
        item(1, "LineaMontaggio1", "Linee Montaggio", "assemblyLines"),
        item(1, "ArticoliRichieste1", "Articoli-Richieste", "articleRequests"),
        item(1, "CentriLavoro1", "Centri Lavoro", "workCentres"),
        item(1, "Macchine1", "&Macchine", "machines"),
        item(1, "CalendariLinee1", "Calendari &Linee", "lineCalendars"),
        item(1, "CalendarioStabilimento1", "Calendario &Stabilimento", "plantCalendar"),
        submenu(1, "Pianidiproduzione1", "Piani di produzione"),
            item(2, "Perlineamontaggio1", "Per linea montaggio", "productionPlanByAssemblyLine"),
            item(2, "Percentrolavoro1", "Per centro lavoro", "productionPlanByWorkCentre"),
            item(2, "Permacchina1", "Per macchina", "productionPlanByMachine"),
    submenu(0, "Statistiche1", "Statisti&che").switchedBy("SwStatistiche"),
        item(1, "VendutoperarticoloDescrizione1", "Venduto per articolo (Descrizione)", "salesByArticleDescription")
            .shownWhen("SwVendutoPerArticolo"),
    submenu(0, "Etichette1", "Etichette").switchedBy("SwEtichette"),
        submenu(1, "VisualizzaStampa1", "Visualizza/Stampa"),
            item(2, "SegnaPrezzo1", "&Segna Prezzo", "priceLabels"),
            item(2, "marcaPosto1", "&Marca Articolo", "articleMarkLabels"),
    submenu(0, "B1", "Web").shownWhen("SwWeb"),
        item(1, "ImportDati1", "&Import Dati", "webDataImport"),
        item(1, "ListaWEBUtentiPagPr", "&Lista utenti pagamenti/provvigioni", "webUserPaymentsCommissions"),
        item(1, "Invioemail1", "Invio e-mail", "sendMail").startsAs(MenuStart::HiddenWithoutCommand),
};
// clang-format on

struct NamedSwitch {
    // Must equal the condition letter for letter, including case, once a leading "!" has been
    // taken off.
    std::string_view name;
    // A plain function pointer is enough because the lambdas of the macro capture nothing, and
    // this also allows the table to be constexpr. The cast to bool is in the lambda, so a field
    // only has to be convertible to bool.
    bool (*on)(const ProgramSettings&);
};

// The feature switches a menu condition may name; the macro keeps each name equal to its field.
#define QUARVO_MENU_SWITCH(field)                                                                            \
    NamedSwitch {                                                                                            \
#field, [](const ProgramSettings& s) { return static_cast<bool>(s.field); }                          \
    }
// Each switch named in a condition of kMainMenu needs its line here. Without one,
// MenuConditionValue finds nothing and MenuEntryViewOf treats the condition as false, so the entry
// stays hidden or disabled whatever the setting says. BarcodeEnabled shows that a name need not
// begin with "Sw".
constexpr NamedSwitch kMenuSwitches[] = {
    QUARVO_MENU_SWITCH(SwAgenti),
    QUARVO_MENU_SWITCH(SwArticoliPerFornitore),
    QUARVO_MENU_SWITCH(BarcodeEnabled),
    QUARVO_MENU_SWITCH(SwBarcode),
    QUARVO_MENU_SWITCH(SwCorrispettivi),
    QUARVO_MENU_SWITCH(SwDepositi),
    QUARVO_MENU_SWITCH(SwDifetti),
    QUARVO_MENU_SWITCH(SwDistintaBase),
    QUARVO_MENU_SWITCH(SwEtichette),
    QUARVO_MENU_SWITCH(SwFifoContoLavoro),
    QUARVO_MENU_SWITCH(SwGeneraOrdineDaProposta),
    QUARVO_MENU_SWITCH(SwGestioneOperatori),
    QUARVO_MENU_SWITCH(SwListinoExport),
    QUARVO_MENU_SWITCH(SwManutenzioneMotore),
    QUARVO_MENU_SWITCH(SwOrdiniCliente),
    QUARVO_MENU_SWITCH(SwOrdiniFornitore),
    QUARVO_MENU_SWITCH(SwPos),
    QUARVO_MENU_SWITCH(SwPreventivi),
    QUARVO_MENU_SWITCH(SwProduzione),
    QUARVO_MENU_SWITCH(SwProposteAcquisto),
    QUARVO_MENU_SWITCH(SwRicevuteBancarie),
    QUARVO_MENU_SWITCH(SwSchedeTrasporto),
    QUARVO_MENU_SWITCH(SwStatistiche),
    QUARVO_MENU_SWITCH(SwVendutoPerArticolo),
    QUARVO_MENU_SWITCH(SwWeb),
};
#undef QUARVO_MENU_SWITCH

} // namespace

// The span points into a constant with static lifetime, so it may be kept for as long as the
// program runs. The position of an entry in it is the index that MenuEntriesUnder expects.
std::span<const MainMenuEntry> MainMenuTable() {
    return kMainMenu;
}

// Lists each command once, in the order of its first appearance. "articleList" is named by two
// items, ListinoArticoli1 and ListinoArticoli2, but comes out once. Entries without an action have
// an empty command and are left out.
QStringList MainMenuCommandNames() {
    QStringList out;
    for (const MainMenuEntry& e : kMainMenu) {
        const QString command = QString::fromLatin1(e.command);
        if (!command.isEmpty() && !out.contains(command)) out << command;
    }
    return out;
}

// Answers whether a condition holds under the given settings. For "!SwListinoExport" with the
// switch off, the "!" is cut away, the switch reads false, and false != true gives true. So
// ListinoArticoli1 and ListinoarticoliM, which carry opposite conditions, are not both admitted
// under the same settings.
std::optional<bool> MenuConditionValue(const ProgramSettings& s, std::string_view condition) {
    // Tested before the "!" is handled, so "never" is a fixed word and not a switch: "!never"
    // would be looked up as a switch name and answer nullopt.
    if (condition == "never") return false;
    const bool negated = condition.starts_with('!');
    if (negated) condition.remove_prefix(1);
    for (const NamedSwitch& sw : kMenuSwitches)
        if (sw.name == condition) return sw.on(s) != negated;
    // An unknown name is kept apart from a switch that is off, so a caller can detect a misspelt
    // condition in the table.
    return std::nullopt;
}

// Works out the state in three steps: the start state, then whether the command can run, then the
// conditions. After the switch each step can only take away, never give back, so the order of the
// last two does not matter. `shown` tells whether the main window has been shown, `runnable`
// whether the entry has something to run. For RicevuteBancarie2 this means hidden before the
// window is shown, and afterwards visible only with SwRicevuteBancarie on.
MenuEntryView MenuEntryViewOf(const MainMenuEntry& e, const ProgramSettings& s, bool shown, bool runnable) {
    MenuEntryView v;
    // A separator cannot be chosen, so it is disabled at once, and its start state and conditions
    // are not looked at.
    if (e.kind == MenuEntryKind::Separator) {
        v.enabled = false;
        return v;
    }
    switch (e.start) {
    case MenuStart::Normal:
        break;
    case MenuStart::DisabledUntilShown:
        // Affects only the enabled state: the entry can already be seen, greyed, before the window
        // is shown. HiddenUntilShown is the counterpart that works on visibility.
        v.enabled = shown;
        break;
    case MenuStart::HiddenUntilShown:
        v.visible = shown;
        break;
    case MenuStart::Hidden:
        // Final, because the condition below is joined with "and" and cannot make the entry
        // visible again.
        v.visible = false;
        break;
    case MenuStart::HiddenWithoutCommand:
        // Here visibility follows the command, not the window: the entry appears as soon as
        // `runnable` is true, with no change to the table.
        v.visible = runnable;
        break;
    }
    // Applies to submenus as well as items, so the caller must pass true for a submenu that should
    // open, although it has no command.
    v.enabled = v.enabled && runnable;
    // An empty string means that there is no condition; its first character is then the
    // terminating zero. A condition that names no known switch counts as false, so a mistake in
    // the table closes the entry instead of opening it.
    if (*e.enabledBy) v.enabled = v.enabled && MenuConditionValue(s, e.enabledBy).value_or(false);
    if (*e.shownBy) v.visible = v.visible && MenuConditionValue(s, e.shownBy).value_or(false);
    return v;
}

// Answers the entries below a submenu at every depth, not just its direct children. They stand
// together in the table, so the run ends at the first entry that is not deeper. For
// AssistenzaTecnicainremoto1, at depth 1, it covers six entries: two at depth 2 and the four at
// depth 3 inside Assistenza1, and stops at Datidibase1. The span is empty for DDT1, whose items
// come from the document types.
std::span<const MainMenuEntry> MenuEntriesUnder(size_t index) {
    const std::span<const MainMenuEntry> all(kMainMenu);
    // The bound is tested first, so an index past the end never reaches the table. Items and
    // separators have nothing below them and give an empty span.
    if (index >= all.size() || all[index].kind != MenuEntryKind::Submenu) return {};
    size_t end = index + 1;
    while (end < all.size() && all[end].depth > all[index].depth)
        ++end;
    // The submenu itself is left out: with index 10 and end 13 the span starts at 11 and holds 2
    // entries.
    return all.subspan(index + 1, end - index - 1);
}

// Runs `entry` until it answers false, committing after each round that saved something. Ending
// the loop therefore undoes only the unfinished round, while the earlier ones stay stored. When a
// transaction is already open on entry, no begin, commit or rollback is done here, and the fate of
// all rounds is left to whoever opened it.
void RepeatEntries(DataModule& dm, const std::function<bool()>& entry) {
    // Noted once: a transaction that another form opened stays its own.
    const bool joined = dm.InTransaction();
    for (;;) {
        if (!joined) {
            // If no transaction can be opened, `entry` is not called, so the user is not asked for
            // data that could not be stored.
            const QString err = dm.BeginDbTransaction();
            if (!err.isEmpty()) {
                Messages::error(err);
                return;
            }
        }
        bool saved = false;
        try {
            saved = entry();
        } catch (...) {
            // Catches everything, not only database errors, so that no exception leaves a
            // transaction of this loop open. It is then passed on unchanged, because the caller
            // has to learn of it.
            if (!joined) dm.RollbackDbTransaction();
            throw;
        }
        // False is the normal way out of the loop, for example when the user gives up the entry.
        // Whatever `entry` wrote before that is rolled back, and no message is shown.
        if (!saved) {
            if (!joined) dm.RollbackDbTransaction();
            return;
        }
        // Committing here, and not after the loop, makes each saved entry final before the next
        // begins. The following round opens a new transaction.
        if (!joined) {
            const QString err = dm.CommitDbTransaction();
            if (!err.isEmpty()) {
                Messages::error(err);
                // A failed commit also ends the loop: the round is undone and the next entry is
                // not offered.
                dm.RollbackDbTransaction();
                return;
            }
        }
    }
}

// Adapts a function that answers a text to the yes or no that RepeatEntries expects: a text that
// is not empty means saved and asks for the next entry, an empty one ends the loop. Capturing the
// function by reference is enough, since RepeatEntries calls the lambda only while it runs and
// does not keep it.
void RunPosEntries(DataModule& dm, const std::function<QString()>& insertPosCredit) {
    RepeatEntries(dm, [&insertPosCredit] { return !insertPosCredit().isEmpty(); });
}

// The text follows SwDepositi at the moment of the call, so it has to be asked for again after the
// settings change. It holds no "&" and so no shortcut letter, unlike the caption "&Magazzino" in
// the table.
QString WarehouseMenuCaption(const ProgramSettings& s) {
    return s.SwDepositi ? QStringLiteral("Magazzino/Depositi") : QStringLiteral("Magazzino");
}

} // namespace quarvo
