#include "app/shell/MainMenuModel.h"
#include "app/shell/StartUp.h"

#include <gtest/gtest.h>

using namespace quarvo;

namespace {

DocTypeMenuRow row(const char* menu, const char* cf, const char* inconto, const char* tipoeff, const char* desc,
                   const char* code) {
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
    for (const auto& e : p.entries) out << e.submenu + QLatin1Char('|') + (e.separator ? QStringLiteral("-") : e.caption);
    return out;
}

} // namespace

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
    for (const auto& e : plan.entries)
        if (!e.separator) EXPECT_EQ(TypeCodeFromCaption(e.caption).value_or(QString()), e.code) << e.caption.toStdString();
}

TEST(DocumentMenus, OnlyOrderTypesOfTheirKindEnableTheirSubmenus) {
    EXPECT_FALSE(BuildDocumentMenuPlan({row("OC", "C", "", "OX", "ORDINE", "OX1")}).inclEnabled);
    const DocMenuPlan p = BuildDocumentMenuPlan({row("OC", "C", "", "OP", "ORDINE C/VENDITA", "OP1")});
    EXPECT_TRUE(p.perallestimentoEnabled);
    EXPECT_FALSE(p.inclEnabled);
    EXPECT_TRUE(BuildDocumentMenuPlan({row("OC", "C", "", "OX", "ORDINE", "OX1")}).entries.empty());
}

TEST(DocumentMenus, WordRemovalIsCaseSensitiveAndKeepsTheBlanks) {
    // After capitalisation a leading "Cliente" no longer matches "cliente".
    const DocMenuPlan p = BuildDocumentMenuPlan({row("BU", "C", "", "", "CLIENTE DDT", "B1")});
    EXPECT_EQ(p.entries.at(0).caption, QStringLiteral("Cliente ddt  (b1)"));
}

TEST(DocumentMenus, CaptionCodeAndCapitalisation) {
    EXPECT_EQ(CapitalizeFirst(QStringLiteral("ORDINE CLIENTE")), QStringLiteral("Ordine cliente"));
    EXPECT_EQ(CapitalizeFirst(QString()), QString());
    EXPECT_EQ(DocItemCaption(QStringLiteral("ORDINE CLIENTE"), QStringLiteral("OC")), QStringLiteral("Ordine cliente  (oc)"));
    // A description with brackets hides the code from the caption: the item carries the code
    // itself for that reason.
    EXPECT_EQ(TypeCodeFromCaption(DocItemCaption(QStringLiteral("FATTURA (ACCOMP.)"), QStringLiteral("FAC"))),
              std::optional<QString>(QStringLiteral("ACCOMP.")));
    EXPECT_FALSE(TypeCodeFromCaption(QStringLiteral("Senza codice")).has_value());
}

TEST(StartUpTexts, CaptionVersionAndDiscountPolicy) {
    EXPECT_EQ(MainWindowCaption(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 42)), QStringLiteral("EUR")),
              QStringLiteral("QUARVO Vers.EL 1.0.0 - SDI Morvi - 05.03.2024 - 09:07  EUR"));
    EXPECT_EQ(VersionLabelText(), QStringLiteral("Vers.PRO+ 8.4.7-eF1.8   "));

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
    EXPECT_EQ(a, SingleInstanceKey(QStringLiteral("/opt/quarvo"), QStringLiteral("anna")));
    EXPECT_NE(a, SingleInstanceKey(QStringLiteral("/opt/quarvo2"), QStringLiteral("anna")));
    EXPECT_NE(a, SingleInstanceKey(QStringLiteral("/opt/quarvo"), QStringLiteral("bruno")));
}
