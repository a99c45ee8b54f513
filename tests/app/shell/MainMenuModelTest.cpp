/*
 * Checks the main menu as plain data, with no window built. Rows of document types go through
 * BuildDocumentMenuPlan, whose entries must name submenus of the static MainMenuTable.
 * MenuEntryViewOf then combines a table entry with the settings, the first-show state and the
 * presence of its command into a visible and an enabled flag. The command names taken from the
 * menu also decide what a CommandTable accepts. The start-up texts, the discount policy check and
 * the single-instance key are tested beside them as functions of their arguments.
 */
#include "app/shell/MainMenuModel.h"
#include "app/shell/CommandTable.h"
#include "app/shell/StartUp.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

// All six arguments are strings, so two swapped ones still compile and merely send the row to
// another submenu or drop it. The sort key menord, part of the query order, has no argument here.
DocTypeMenuRow row(const char* menu, const char* cf, const char* inconto, const char* tipoeff,
                   const char* desc, const char* code) {
    DocTypeMenuRow r;
    r.menu = QString::fromLatin1(menu);
    r.cf = QString::fromLatin1(cf);
    r.inconto = QString::fromLatin1(inconto);
    r.tipoeff = QString::fromLatin1(tipoeff);
    r.descrizione = QString::fromLatin1(desc);
    r.codice = QString::fromLatin1(code);
    return r;
}

// "submenu|caption" per entry, "submenu|-" for separators.
QStringList flatten(const DocMenuPlan& p) {
    QStringList out;
    // A separator keeps its submenu name, so a comparison sees where it lands and not only that it
    // exists. Entry codes and the plan's flags are not in the text and need checks of their own.
    for (const auto& e : p.entries)
        out << e.submenu + QLatin1Char('|') + (e.separator ? QStringLiteral("-") : e.caption);
    return out;
}

// Of the 17 rows, 13 become items and two separators are added, which makes the 15 expected lines.
// Four rows yield nothing: BE and BU with cf X, OC with type OX, and the menu XX. FU with cf X
// still gives an item, so X is not refused everywhere.
TEST(DocumentMenus, BuildsEachSubmenuFromTheTypeTable) {
    // Rows come in the order of the type query: menu, cf, menord, inconto.
    const std::vector<DocTypeMenuRow> rows = {
        row("BE", "F", "", "", "CARICO DA FORNITORE", "CF1"),
        row("BE", "X", "", "", "CARICO ALTRO", "CX1"),
        row("BU", "C", "NO", "", "DDT A CLIENTE", "BC1"),
        row("BU", "C", "VI", "", "DDT CLIENTE VISIONE", "BC2"),
        row("BU", "C", "", "", "DDT VARIE", "BC3"),
        row("BU", "C", "LA", "", "DDT LAVORAZIONE", "BC4"),
        row("BU", "F", "LA", "", "DDT A FORNITORE", "BF1"),
        row("BU", "X", "", "", "DDT ALTRO", "BX1"),
        row("FE", "C", "", "", "RESO DA CLIENTE", "RC1"),
        row("FU", "X", "", "", "FATTURA IMMEDIATA", "FTI"),
        row("NO", "C", "", "", "NOTA CREDITO A CLIENTE", "NC1"),
        row("NO", "F", "", "", "NOTA DEBITO FORNITORE", "NF1"),
        row("OC", "C", "", "OA", "ORDINE CLIENTE", "OC"),
        row("OC", "C", "", "OX", "ORDINE STRANO", "OX1"),
        row("OC", "C", "", "OL", "ORDINE C/LAVORO", "OL1"),
        row("OF", "F", "", "", "ORDINE FORNITORE", "OF1"),
        row("XX", "C", "", "", "NON IN MENU", "XX1"),
    };
    const DocMenuPlan plan = BuildDocumentMenuPlan(rows);
    // Some captions lose words that their submenu already says, but not the blanks around them.
    // "DDT CLIENTE VISIONE" becomes "Ddt cliente visione", then "Ddt  visione" with two blanks,
    // and the code follows in lower case after two more. "CARICO DA FORNITORE" keeps one blank
    // after "Carico", hence three before the bracket. Order captions keep their "cliente" and
    // "fornitore".
    const QStringList expected = {
        QStringLiteral("Dafornitore1|Carico   (cf1)"),
        // INCONTO "NO" then "VI": a separator; "VI" then empty: a separator; empty then "LA": none.
        QStringLiteral("DDT1|Ddt   (bc1)"),
        QStringLiteral("DDT1|-"),
        QStringLiteral("DDT1|Ddt  visione  (bc2)"),
        QStringLiteral("DDT1|-"),
        QStringLiteral("DDT1|Ddt varie  (bc3)"),
        QStringLiteral("DDT1|Ddt lavorazione  (bc4)"),
        // The supplier submenu starts on its own: no separator before its first item.
        QStringLiteral("DDT2|Ddt   (bf1)"),
        QStringLiteral("Dacliente1|Reso   (rc1)"),
        QStringLiteral("FatturaDiretta1|Fattura immediata  (fti)"),
        QStringLiteral("Acliente2|Nota credito   (nc1)"),
        QStringLiteral("AFornitore2|Nota debito   (nf1)"),
        QStringLiteral("Ordini1|Ordine cliente  (oc)"),
        QStringLiteral("Incl1|Ordine c/lavoro  (ol1)"),
        QStringLiteral("Ordiniafornitore1|Ordine fornitore  (of1)"),
    };
    EXPECT_EQ(flatten(plan), expected);
    EXPECT_TRUE(plan.inclEnabled);
    EXPECT_FALSE(plan.perallestimentoEnabled);
    for (const auto& e : plan.entries) {
        if (e.separator) continue;
        // Captions show the code in lower case and reading it back gives upper case again, as with
        // (cf1) and CF1. A caption without a code becomes an empty string here and fails the
        // comparison.
        EXPECT_EQ(TypeCodeFromCaption(e.caption).value_or(QString()), e.code) << e.caption.toStdString();
    }
}

TEST(DocumentMenus, OnlyOrderTypesOfTheirKindEnableTheirSubmenus) {
    // OX has no submenu among the orders, so it must neither add an entry nor enable a submenu
    // that it does not fill.
    EXPECT_FALSE(BuildDocumentMenuPlan({row("OC", "C", "", "OX", "ORDINE", "OX1")}).inclEnabled);
    const DocMenuPlan p = BuildDocumentMenuPlan({row("OC", "C", "", "OP", "ORDINE C/VENDITA", "OP1")});
    EXPECT_TRUE(p.perallestimentoEnabled);
    EXPECT_FALSE(p.inclEnabled);
    EXPECT_TRUE(BuildDocumentMenuPlan({row("OC", "C", "", "OX", "ORDINE", "OX1")}).entries.empty());
}

TEST(DocumentMenus, WordRemovalIsCaseSensitiveAndKeepsTheBlanks) {
    // After capitalisation a leading "Cliente" no longer matches "cliente".
    const DocMenuPlan p = BuildDocumentMenuPlan({row("BU", "C", "", "", "CLIENTE DDT", "B1")});
    // If the words were removed before the capitalisation, the upper-case descriptions of the type
    // table would match nothing and no caption would lose its words.
    EXPECT_EQ(p.entries.at(0).caption, QStringLiteral("Cliente ddt  (b1)"));
}

TEST(DocumentMenus, CaptionCodeAndCapitalisation) {
    EXPECT_EQ(CapitalizeFirst(QStringLiteral("ORDINE CLIENTE")), QStringLiteral("Ordine cliente"));
    EXPECT_EQ(CapitalizeFirst(QString()), QString());
    EXPECT_EQ(DocItemCaption(QStringLiteral("ORDINE CLIENTE"), QStringLiteral("OC")),
              QStringLiteral("Ordine cliente  (oc)"));
    // A description with brackets hides the code from the caption: the item carries the code
    // itself for that reason.
    EXPECT_EQ(TypeCodeFromCaption(DocItemCaption(QStringLiteral("FATTURA (ACCOMP.)"), QStringLiteral("FAC"))),
              std::optional<QString>(QStringLiteral("ACCOMP.")));
    EXPECT_FALSE(TypeCodeFromCaption(QStringLiteral("Senza codice")).has_value());
}

TEST(StartUpTexts, CaptionVersionAndDiscountPolicy) {
    // Seconds are dropped, not rounded: 9:07:42 shows as 09:07. Day and month are padded to two
    // digits, and two blanks stand before the currency.
    EXPECT_EQ(MainWindowCaption(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 42)), QStringLiteral("EUR")),
              QStringLiteral("QUARVO Vers.EL 1.0.0 - SDI Morvi - 05.03.2024 - 09:07  EUR"));
    EXPECT_EQ(VersionLabelText(), QStringLiteral("Vers.PRO+ 8.4.7-eF1.8   "));

    // An empty message means that the pair is accepted. Under policy 2 the order 213 passes and
    // 123 does not, so the sequence of the digits counts and not only which ones are there. Policy
    // 1 refuses 123 but takes 13. In both refused cases the message ends with the policy number.
    struct Case {
        const char* politica;
        const char* ordine;
        const char* message;
    } cases[] = {
        {"2", "213", ""},
        {"2", "123", "Politica gestione sconti errata. errore 2"},
        {"1", "123", "Politica gestione sconti errata. errore 1"},
        {"1", "13", ""},
        {"3", "1", ""},
    };
    for (const Case& c : cases) {
        ProgramSettings s;
        s.PoliticaSconti = QString::fromLatin1(c.politica);
        s.PoliticaScontiOrdine = QString::fromLatin1(c.ordine);
        EXPECT_EQ(DiscountPolicyError(s), QString::fromLatin1(c.message)) << c.politica << "/" << c.ordine;
    }
}

TEST(StartUpTexts, InstanceKeyDependsOnFolderAndUser) {
    const QString a = SingleInstanceKey(QStringLiteral("/opt/quarvo/"), QStringLiteral("anna"));
    // A trailing slash must not change the key, or the same folder written in two ways would count
    // as two and let a second instance start.
    EXPECT_EQ(a, SingleInstanceKey(QStringLiteral("/opt/quarvo"), QStringLiteral("anna")));
    EXPECT_NE(a, SingleInstanceKey(QStringLiteral("/opt/quarvo2"), QStringLiteral("anna")));
    EXPECT_NE(a, SingleInstanceKey(QStringLiteral("/opt/quarvo"), QStringLiteral("bruno")));
}

TEST(MainMenuTable, EveryNameInItExists) {
    QSet<QString> names;
    QSet<QString> items;
    QSet<QString> submenus;
    int deepestAllowed = 0; // an entry sits on the bar or inside the last submenu above it
    const ProgramSettings settings;
    for (const MainMenuEntry& e : MainMenuTable()) {
        const QString name = QString::fromLatin1(e.name);
        SCOPED_TRACE(name.toStdString());
        EXPECT_GE(e.depth, 0);
        // After a submenu at depth 0 the next entry may sit at 0 or 1. After an item at depth 1 it
        // may again sit at 0 or 1, but not at 2, since no submenu above it would hold it.
        EXPECT_LE(e.depth, deepestAllowed);
        deepestAllowed = e.kind == MenuEntryKind::Submenu ? e.depth + 1 : e.depth;
        if (e.kind == MenuEntryKind::Separator) {
            EXPECT_TRUE(name.isEmpty());
        } else {
            EXPECT_FALSE(name.isEmpty());
            // entry() returns the first match and the name sets merge equal names, so a second
            // entry with the same name would escape the other tests.
            EXPECT_FALSE(names.contains(name)) << "twice in the menu";
            names << name;
        }
        if (e.kind == MenuEntryKind::Item) items << name;
        if (e.kind == MenuEntryKind::Submenu) submenus << name;
        if (e.kind != MenuEntryKind::Item) {
            EXPECT_EQ(*e.command, 0) << "only items run commands";
        }
        // Compares two truth values, so it fails for a gated entry without a prompt and also for a
        // prompt on an entry that has no gate.
        EXPECT_EQ(e.gate != MenuGate::None, *e.prompt != 0) << "a password comes with its prompt";
        for (const char* condition : {e.enabledBy, e.shownBy}) {
            // An empty text means that no condition is set. It has to be skipped because
            // MenuConditionValue has no value for it.
            if (*condition == 0) continue;
            // A mistyped switch name yields no value rather than false, and that is how it is
            // caught. Default settings are enough, as only the presence of a value counts.
            EXPECT_TRUE(MenuConditionValue(settings, condition).has_value()) << condition;
        }
    }
    // Commands go by what they do; the old names are only the object names of the entries.
    for (const QString& command : MainMenuCommandNames())
        EXPECT_FALSE(names.contains(command)) << command.toStdString();

    // Every submenu that the document types fill.
    const DocMenuPlan plan = BuildDocumentMenuPlan({
        row("BE", "C", "", "", "D", "1"),
        row("BE", "F", "", "", "D", "2"),
        row("BU", "C", "", "", "D", "3"),
        row("BU", "F", "", "", "D", "4"),
        row("FU", "", "", "", "D", "5"),
        row("NO", "C", "", "", "D", "6"),
        row("NO", "F", "", "", "D", "7"),
        row("OC", "C", "", "OA", "D", "8"),
        row("OC", "C", "", "OL", "D", "9"),
        row("OC", "C", "", "OP", "D", "10"),
        row("OF", "F", "", "", "D", "11"),
    });
    // Each of the 11 rows gives one item and no separator, as INCONTO is empty throughout. Without
    // this count a dropped row would go unnoticed, because the loop below looks only at entries
    // that exist.
    ASSERT_EQ(plan.entries.size(), 11u);
    for (const DocMenuEntry& e : plan.entries)
        EXPECT_TRUE(submenus.contains(e.submenu)) << e.submenu.toStdString();
}

TEST(MainMenuTable, SwitchConditions) {
    ProgramSettings s;
    s.SwBarcode = 2;
    s.SwListinoExport = true;
    s.SwProduzione = false;
    struct Case {
        const char* condition;
        // Three outcomes are possible: on, off, or no value for a name that is not a menu
        // condition. The word "never" is a condition that is off, a leading ! reverses the switch
        // after it, and a numeric switch set to 2 reads as on.
        std::optional<bool> value;
    } cases[] = {
        {"SwBarcode", true},
        {"SwListinoExport", true},
        {"!SwListinoExport", false},
        {"!SwProduzione", true},
        {"never", false},
        {"SwProduzine", std::nullopt},
        {"SwDocRifFatture", std::nullopt}, // a switch, but no menu's
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuConditionValue(s, c.condition), c.value) << c.condition;
}

TEST(CommandTable, TakesOnlyTheCommandsTheMenuRuns) {
    CommandTable table(MainMenuCommandNames());
    QStringList added;
    QObject::connect(&table, &CommandTable::commandAdded, [&added](const QString& name) { added << name; });
    int runs = 0;
    // The handlers share one counter, so the single run counted at the end also shows that add()
    // itself calls none of them.
    EXPECT_TRUE(table.add(QStringLiteral("banksAndBranches"), [&runs] { ++runs; }));
    EXPECT_FALSE(table.add(QStringLiteral("banks"), [&runs] { ++runs; }));            // no item runs it
    EXPECT_FALSE(table.add(QStringLiteral("Banche1"), [&runs] { ++runs; }));          // an item's name
    EXPECT_FALSE(table.add(QStringLiteral("Barcodes1"), [&runs] { ++runs; }));        // a submenu
    EXPECT_FALSE(table.add(QStringLiteral("ListinoArticoli2"), [&runs] { ++runs; })); // runs articleList
    // Here the handler is empty: the name is recorded as refused and contains() stays false for
    // it, so there is no empty function to call later.
    EXPECT_FALSE(table.add(QStringLiteral("exitProgram"), {}));
    EXPECT_EQ(added, QStringList{QStringLiteral("banksAndBranches")});
    EXPECT_EQ(table.refusedNames(),
              (QStringList{QStringLiteral("banks"), QStringLiteral("Banche1"), QStringLiteral("Barcodes1"),
                           QStringLiteral("ListinoArticoli2"), QStringLiteral("exitProgram")}));
    ASSERT_TRUE(table.contains(QStringLiteral("banksAndBranches")));
    EXPECT_FALSE(table.contains(QStringLiteral("exitProgram")));
    table.handler(QStringLiteral("banksAndBranches"))();
    EXPECT_EQ(runs, 1);
}

// Gives a reference into the table itself, not to a copy. The submenu test subtracts addresses to
// get an index and depends on this.
const MainMenuEntry& entry(const char* name) {
    for (const MainMenuEntry& e : MainMenuTable())
        if (qstrcmp(e.name, name) == 0) return e;
    throw std::runtime_error(std::string("no menu entry ") + name);
}

// Every named entry that `s` shows, or enables, once the window is up and every command is there.
QSet<QString> namesWhere(const ProgramSettings& s, bool (*pick)(const MenuEntryView&)) {
    // Separators have no name and are passed over. The two true arguments mean that the window has
    // been shown and the command is there, so the rest is up to the settings and the entry.
    QSet<QString> out;
    for (const MainMenuEntry& e : MainMenuTable())
        if (*e.name && pick(MenuEntryViewOf(e, s, true, true))) out << QString::fromLatin1(e.name);
    return out;
}

// Each switch turns its branches on and off, and nothing else.
TEST(MainMenuTable, EachStartSwitchShowsAndEnablesItsBranches) {
    // Four switches are turned off by hand because a switch that is already on in the baseline
    // would show no difference when its case turns it on. The others keep their defaults.
    const ProgramSettings off = [] {
        ProgramSettings s;
        s.SwListinoExport = false;
        s.SwOrdiniFornitore = false;
        s.SwRicevuteBancarie = false;
        s.SwVendutoPerArticolo = false;
        return s;
    }();
    // The three sets are differences from the baseline, not whole menus, so an entry that looks
    // the same either way appears in none of them.
    struct Case {
        const char* name;
        void (*turnOn)(ProgramSettings&);
        QSet<QString> shown;   // entries that appear
        QSet<QString> hidden;  // entries that disappear
        QSet<QString> enabled; // entries that become usable
    };
    const auto set = [](std::initializer_list<const char*> names) {
        QSet<QString> out;
        for (const char* n : names)
            out << QString::fromLatin1(n);
        return out;
    };
    // Showing and enabling are separate conditions, so one switch can move one without the other.
    // MerceinTansitoperCLavoro1 appears with SwProduzione but becomes usable with SwDepositi, and
    // therefore stands under shown in one case and under enabled in the other. BarcodeEnabled
    // shows nothing new and only enables. SwListinoExport swaps two entries: ListinoarticoliM
    // appears and ListinoArticoli1 goes.
    const Case cases[] = {
        {"SwProduzione",
         [](ProgramSettings& s) { s.SwProduzione = true; },
         set({"Produzione1", "ListaOrdiniProdIterna1", "FabbisognoMaterialeperCLavoro1",
              "MerceinTansitoperCLavoro1", "Generici1"}),
         {},
         set({"Produzione1", "ListaOrdiniProdIterna1", "FabbisognoMaterialeperCLavoro1"})},
        {"SwManutenzioneMotore",
         [](ProgramSettings& s) { s.SwManutenzioneMotore = true; },
         set({"Manutenzionemotore1"}),
         {},
         set({"Manutenzionemotore1"})},
        {"SwStatistiche",
         [](ProgramSettings& s) { s.SwStatistiche = true; },
         set({"Statistiche1"}),
         {},
         set({"Statistiche1"})},
        {"SwPreventivi",
         [](ProgramSettings& s) { s.SwPreventivi = true; },
         set({"Preventivi1"}),
         {},
         set({"Preventivi1"})},
        {"SwGeneraOrdineDaProposta",
         [](ProgramSettings& s) { s.SwGeneraOrdineDaProposta = true; },
         set({"GeneraORdinedaProposta1"}),
         {},
         set({"GeneraORdinedaProposta1"})},
        {"SwFifoContoLavoro",
         [](ProgramSettings& s) { s.SwFifoContoLavoro = 2; },
         set({"FIFOentratexcl1"}),
         {},
         set({"FIFOentratexcl1"})},
        {"SwCorrispettivi",
         [](ProgramSettings& s) { s.SwCorrispettivi = true; },
         set({"CorriSpettivi2"}),
         {},
         set({"CorriSpettivi2"})},
        {"SwPos", [](ProgramSettings& s) { s.SwPos = true; }, set({"POS1"}), {}, set({"POS1"})},
        {"SwEtichette",
         [](ProgramSettings& s) { s.SwEtichette = true; },
         set({"Etichette1"}),
         {},
         set({"Etichette1"})},
        {"SwBarcode",
         [](ProgramSettings& s) { s.SwBarcode = 1; },
         set({"Barcodes1"}),
         {},
         set({"Barcodes1"})},
        {"BarcodeEnabled",
         [](ProgramSettings& s) { s.BarcodeEnabled = true; },
         {},
         {},
         set({"Interni1", "PerFornitore1", "PerArticolo5", "tutti6", "Tutti7"})},
        {"SwGestioneOperatori",
         [](ProgramSettings& s) { s.SwGestioneOperatori = true; },
         set({"GestioneOperatoriditta1"}),
         {},
         set({"GestioneOperatoriditta1"})},
        {"SwProposteAcquisto",
         [](ProgramSettings& s) { s.SwProposteAcquisto = true; },
         set({"Propostedacquisto1"}),
         {},
         set({"Propostedacquisto1"})},
        {"SwAgenti",
         [](ProgramSettings& s) { s.SwAgenti = true; },
         set({"Zoneagenti1", "AnagraficaAgenti1"}),
         {},
         set({"Zoneagenti1", "AnagraficaAgenti1"})},
        {"SwDepositi",
         [](ProgramSettings& s) { s.SwDepositi = true; },
         set({"PianificaMensile1", "PianificaMensileApprovvigionamentoDepositi1"}),
         {},
         set({"MerceinTansitoperCLavoro1", "PianificaMensile1",
              "PianificaMensileApprovvigionamentoDepositi1"})},
        {"SwDifetti",
         [](ProgramSettings& s) { s.SwDifetti = true; },
         set({"Difetti1"}),
         {},
         set({"Difetti1"})},
        {"SwWeb", [](ProgramSettings& s) { s.SwWeb = true; }, set({"B1"}), {}, {}},
        {"SwOrdiniFornitore",
         [](ProgramSettings& s) { s.SwOrdiniFornitore = true; },
         set({"Ordiniafornitore1", "Ordiniafornitore2"}),
         {},
         {}},
        {"SwOrdiniCliente",
         [](ProgramSettings& s) { s.SwOrdiniCliente = true; },
         set({"Ordini1", "Ordinidacliente1"}),
         {},
         {}},
        {"SwArticoliPerFornitore",
         [](ProgramSettings& s) { s.SwArticoliPerFornitore = true; },
         set({"Articoliperfornitore1"}),
         {},
         {}},
        {"SwRicevuteBancarie",
         [](ProgramSettings& s) { s.SwRicevuteBancarie = true; },
         set({"RicevuteBancarie2"}),
         {},
         {}},
        {"SwDistintaBase",
         [](ProgramSettings& s) { s.SwDistintaBase = true; },
         set({"DistintaBase1"}),
         {},
         {}},
        {"SwSchedeTrasporto",
         [](ProgramSettings& s) { s.SwSchedeTrasporto = true; },
         set({"StampaschedediTrasporto1"}),
         {},
         {}},
        {"SwVendutoPerArticolo",
         [](ProgramSettings& s) { s.SwVendutoPerArticolo = true; },
         set({"VendutoperarticoloDescrizione1"}),
         {},
         {}},
        {"SwListinoExport",
         [](ProgramSettings& s) { s.SwListinoExport = true; },
         set({"ListinoarticoliM"}),
         set({"ListinoArticoli1"}),
         {}},
    };
    const auto visible = [](const MenuEntryView& v) { return v.visible; };
    const auto usable = [](const MenuEntryView& v) { return v.enabled; };
    const QSet<QString> shownOff = namesWhere(off, visible);
    const QSet<QString> enabledOff = namesWhere(off, usable);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramSettings on = off;
        c.turnOn(on);
        const QSet<QString> shownOn = namesWhere(on, visible);
        const QSet<QString> enabledOn = namesWhere(on, usable);
        // subtract() changes the set it is called on, hence the temporary copies: both sets are
        // needed again for the reverse difference.
        EXPECT_EQ(QSet<QString>(shownOn).subtract(shownOff), c.shown);
        EXPECT_EQ(QSet<QString>(shownOff).subtract(shownOn), c.hidden);
        EXPECT_EQ(QSet<QString>(enabledOn).subtract(enabledOff), c.enabled);
        // Turning a switch on may hide an entry, but it must not disable one, so the cases have no
        // set for that.
        EXPECT_TRUE(QSet<QString>(enabledOff).subtract(enabledOn).isEmpty());
    }
}

TEST(MainMenuTable, StartStatesWaitForTheFirstShowOrForACommand) {
    const ProgramSettings s;
    // Here shown and runnable go in: the window has been shown once, and the entry's command is
    // there. The flags visible and enabled must come out, and they move independently:
    // Crealistinogenerico1 is enabled yet hidden, Scadenzario2 visible yet disabled.
    struct Case {
        const char* name;
        bool shown;
        bool runnable;
        bool visible;
        bool enabled;
    } cases[] = {
        // Shown when the window is first shown (its switch is on at start).
        {"Fattureriepilogative1", false, true, false, true},
        {"Fattureriepilogative1", true, true, true, true},
        // Enabled when the window is first shown.
        {"Documenti1", false, true, true, false},
        {"Documenti1", true, true, true, true},
        // A form not in the program: visible, disabled.
        {"Scadenzario2", true, false, true, false},
        // Kept out of sight until its form is part of the program.
        {"Datidibase1", true, false, false, false},
        {"Datidibase1", true, true, true, true},
        {"Tipidocumenti1", true, false, false, false},
        {"ManutenzioneDB1", true, false, false, false},
        {"ManutenzioneDB1", true, true, true, true},
        // No action in any configuration.
        {"Crealistinogenerico1", true, true, false, true},
        {"AFornitore2", true, true, false, true},
    };
    for (const Case& c : cases) {
        const MenuEntryView v = MenuEntryViewOf(entry(c.name), s, c.shown, c.runnable);
        EXPECT_EQ(v.visible, c.visible) << c.name << " shown " << c.shown << " runnable " << c.runnable;
        EXPECT_EQ(v.enabled, c.enabled) << c.name << " shown " << c.shown << " runnable " << c.runnable;
    }
    for (const char* never : {"Crealistinogenerico1", "Inventario2"})
        EXPECT_EQ(*entry(never).command, 0) << never;
    // The submenu's entries, down to its deepest item.
    const auto table = MainMenuTable();
    // The index is the distance between two addresses, which holds only because both calls of
    // MainMenuTable() give a view of the same array.
    const auto at = static_cast<size_t>(&entry("Barcodes1") - table.data());
    QStringList under;
    for (const MainMenuEntry& e : MenuEntriesUnder(at))
        under << QString::fromLatin1(e.name);
    // The submenu itself is left out and the order is that of the table. BarcodeEnabled enables
    // five of these six in the switch test; InternazionaliEAN1 is not among them.
    EXPECT_EQ(under, (QStringList{"Interni1", "InternazionaliEAN1", "PerFornitore1", "PerArticolo5", "tutti6",
                                  "Tutti7"}));
}

} // namespace QUARVO_TEST_FILE
} // namespace
