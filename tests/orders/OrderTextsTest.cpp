// The texts of an order on their way to the database: a head text or a line description longer
// than its column is refused naming the field before anything is stored (never cut, never ending
// in a fatal error), and control characters handed in with head and lines never reach the
// stored order.
#include "orders/OrderSave.h"

#include "OrderFixture.h"
#include "orders/OrderSession.h"

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using namespace test;

class OrderTextsTest : public OrderFixture {
protected:
    void SetUp() override {
        OrderFixture::SetUp();
        docType("OT", {{"CF", "C"}, {"REPORT", "ORD_C"}});
        hooks.printLayout = [](const QString&, const DocumentPrintRequest&) { return true; };
        hooks.confirmPrint = [](const records::TFTIPDOCRecord&, bool, const QString&) {
            return PrintConfirmationAnswer{true, 0, QString()};
        };
    }

    void enter(OrderSession& s, const DocumentLine& line) {
        ASSERT_TRUE(s.StartNew(*GetTipoDoc(*dm, L("OT"))));
        s.setField(L("C_CLIFOR"), L("C1"));
        ASSERT_TRUE(s.PartyChanged());
        s.setField(L("DATARICHIESTA"), QDate(2026, 4, 1));
        ASSERT_TRUE(s.AppendLineFromRigBol(line));
        Messages::clear();
    }
    OrderSaveResult save(OrderSession& s) { return SaveOrder(s, {}, hooks); }

    DocumentOutputHooks hooks;
};

// NUL, bell and escape among the letters.
QString withControls(const char* a, const char* b) {
    return L(a) + QChar(0) + QChar(7) + L(b) + QChar(27);
}

TEST_F(OrderTextsTest, AHeadTextLongerThanItsColumnIsRefusedNamingTheFieldAndNothingIsStored) {
    const struct {
        const char* column;
        int length;
        const char* message;
    } cases[] = {
        {"NOTA1", 10000, "Note: al massimo 80 caratteri (ne sono stati scritti 10000)"},
        {"NOTA2", 81, "Note: al massimo 80 caratteri (ne sono stati scritti 81)"},
        {"VS_RIFERIMENTO", 41, "Vs. Riferimento: al massimo 40 caratteri (ne sono stati scritti 41)"},
        {"NS_RIFERIMENTO", 45, "Ns. Riferimento: al massimo 40 caratteri (ne sono stati scritti 45)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        OrderSession s(*dm);
        enter(s, article("ART1", "2", "4"));
        s.setField(L(c.column), QString(c.length, QLatin1Char('N')));
        const OrderSaveResult r = save(s);
        EXPECT_EQ(r.outcome, OrderSaveResult::Outcome::StaysOpen);
        EXPECT_TRUE(r.validationFailed);
        EXPECT_EQ(r.focus, L(c.column));
        // Handed back for the editor to show, shown by nobody here.
        EXPECT_EQ(r.message, L(c.message));
        EXPECT_TRUE(Messages::shownTexts().isEmpty());
        EXPECT_TRUE(column("select N_DOCUMENTO from FTORD").isEmpty());
    }
    // Refused, then shortened to what the column holds (blanks behind do not count): it saves.
    OrderSession s(*dm);
    enter(s, article("ART1", "2", "4"));
    s.setField(L("NOTA1"), QString(10000, QLatin1Char('N')));
    ASSERT_TRUE(save(s).validationFailed);
    s.setField(L("NOTA1"), QString(80, QLatin1Char('N')) + L("   "));
    ASSERT_EQ(save(s).outcome, OrderSaveResult::Outcome::Saved) << Messages::lastText().toStdString();
    EXPECT_EQ(column("select NOTA1 from FTORD"), QStringList{QString(80, QLatin1Char('N'))});
}

TEST_F(OrderTextsTest, ALineDescriptionLongerThanItsColumnIsRefusedInsteadOfCut) {
    OrderSession s(*dm);
    enter(s, article("ART1", "2", "4"));
    const QString tooLong = QString(100, QLatin1Char('D'));
    const QString message = L("Descrizione: al massimo 80 caratteri (ne sono stati scritti 100)");
    DocumentLine line = article("ART2", "1", "2");
    line.DescArt = tooLong;
    EXPECT_FALSE(s.AppendLineFromRigBol(line));
    EXPECT_EQ(Messages::shownTexts(), QStringList{message});
    Messages::clear();
    DocumentLine note = text("");
    note.DescArt = tooLong;
    EXPECT_FALSE(s.AppendLineFromRigBol(note));
    EXPECT_EQ(Messages::shownTexts(), QStringList{message});
    Messages::clear();
    DocumentLine first = s.LineRecordAt(0);
    first.DescArt = tooLong;
    EXPECT_FALSE(s.ModifyLine(0, first));
    EXPECT_EQ(Messages::shownTexts(), QStringList{message});
    EXPECT_EQ(s.lines().recordCount(), 1);
    EXPECT_EQ(s.lines().text(L("DESCART")).trimmed(), L("ARTICOLO ART1"));
    // 80 characters, and blanks behind them, fit.
    first.DescArt = QString(80, QLatin1Char('D')) + L("  ");
    EXPECT_TRUE(s.ModifyLine(0, first)) << Messages::lastText().toStdString();
}

TEST_F(OrderTextsTest, ControlCharactersHandedInNeverReachTheStoredOrder) {
    DocumentLine line = article("ART1", "2", "4");
    line.DescArt = withControls("ARTICOLO", " SPECIALE");
    line.DescrEstesa = withControls("PRIMA RIGA", "\nSECONDA\tRIGA");
    OrderSession s(*dm);
    enter(s, line);
    DocumentLine note = text("");
    note.DescArt = withControls("IMBALLO", " A PARTE");
    note.DescrEstesa = note.DescArt;
    ASSERT_TRUE(s.AppendLineFromRigBol(note));
    s.setField(L("NOTA1"), withControls("CONSEGNA", " AL PIANO"));
    s.setField(L("VS_RIFERIMENTO"), withControls("RIF", " 12"));
    ASSERT_EQ(save(s).outcome, OrderSaveResult::Outcome::Saved) << Messages::lastText().toStdString();
    EXPECT_EQ(column("select NOTA1 || '|' || VS_RIFERIMENTO from FTORD"),
              QStringList{L("CONSEGNA AL PIANO") + QString(63, QLatin1Char(' ')) + L("|RIF 12")});
    EXPECT_EQ(column("select DESCART from FDORD where PROGRESSIVO <= 2 order by PROGRESSIVO"),
              (QStringList{L("ARTICOLO SPECIALE"), L("IMBALLO A PARTE")}));
    // The extended description keeps its line breaks and tabs.
    EXPECT_EQ(column("select DESCR_ESTESA from FDORD where PROGRESSIVO <= 2 order by PROGRESSIVO"),
              (QStringList{L("PRIMA RIGA\nSECONDA\tRIGA"), L("IMBALLO A PARTE")}));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
