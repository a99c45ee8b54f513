// What the editors of an order, a delivery note and an invoice show while their lines are
// entered: after each line appended, changed or deleted, the session's lines are the stored rows
// in their order and its taxable total is their sum to the cent; a line the database refuses
// changes neither the lines nor the total.
#include "documents/DeliveryNoteSession.h"
#include "documents/InvoiceSession.h"
#include "orders/OrderSession.h"

#include "orders/OrderFixture.h"

#include <functional>
#include <memory>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using namespace test;

// One document's session driven as its editor drives it.
struct Editor {
    std::shared_ptr<DocumentSession> session;
    std::function<bool(const DocumentLine&)> append;
    std::function<bool(int, const DocumentLine&)> change;
    std::function<bool(int)> remove;
    // The taxable total the totals strip shows.
    std::function<Decimal()> total;
};

struct Shown {
    std::vector<std::pair<qint64, QString>> lines; // PROGRESSIVO and amount, in grid order
    Decimal total;
    bool operator==(const Shown&) const = default;
};

class DocumentLinesShownTest : public OrderFixture {
protected:
    void SetUp() override {
        OrderFixture::SetUp();
        docType("DDT", {{"TIPOFORM", "BOL"}, {"TIPOSHORT", "BOL"}, {"CF", "C"}, {"CAUSALE", "VE"}});
        docType("FTI", {{"TIPOFORM", "FAT"}, {"TIPOSHORT", "FAT"}, {"CF", "C"}, {"REPORT", "FAT"}});
    }

    Editor order() {
        auto s = std::make_shared<OrderSession>(*dm);
        EXPECT_TRUE(s->StartNew(*GetTipoDoc(*dm, L("OC"))));
        party(*s);
        s->setField(L("DATARICHIESTA"), QDate(2026, 4, 1));
        return {s, [s](const DocumentLine& l) { return s->AppendLineFromRigBol(l); },
                [s](int i, const DocumentLine& l) { return s->ModifyLine(i, l); },
                [s](int i) { return s->DeleteLine(i); },
                [s] { return s->head().decimal(L("TOT_IMPONIBILE")); }};
    }
    Editor deliveryNote() {
        auto s = std::make_shared<DeliveryNoteSession>(*dm);
        EXPECT_TRUE(s->StartNew(*GetTipoDoc(*dm, L("DDT"))));
        party(*s);
        s->head().post();
        return {s, [s](const DocumentLine& l) { return s->StoreNewLine(l); },
                [s](int i, const DocumentLine& l) { return s->ModifyLine(i, l) == LineOutcome::Done; },
                [s](int i) { return s->DeleteLine(i) == LineOutcome::Done; },
                [s] { return s->taxableTotal(); }};
    }
    Editor invoice() {
        auto s = std::make_shared<InvoiceSession>(*dm);
        EXPECT_TRUE(s->StartNew(*GetTipoDoc(*dm, L("FTI"))));
        party(*s);
        return {s, [s](const DocumentLine& l) { return s->AppendLine(l); },
                [s](int i, const DocumentLine& l) { return s->WriteBackLine(i, l); },
                // The editor reads the total again after a deletion.
                [s](int i) {
                    const bool ok = s->DeleteLine(i);
                    s->RefreshTaxableTotal();
                    return ok;
                },
                [s] { return s->head().decimal(L("TOT_IMPONIBILE")); }};
    }

    template <class Session> void party(Session& s) {
        s.setField(L("C_CLIFOR"), L("C1"));
        EXPECT_TRUE(s.PartyChanged());
        Messages::clear();
    }

    static Shown shown(const Editor& e) {
        Shown s;
        for (const db::Row& row : e.session->lines().rows())
            s.lines.emplace_back(row.integer(L("PROGRESSIVO")),
                                 row.decimal(L("IMPORTO")).normalized().toString());
        s.total = e.total();
        return s;
    }
    // The lines and their sum as stored, read in the edit's transaction.
    Shown stored(const Editor& e) const {
        Shown s;
        const DocumentSession& d = *e.session;
        for (const db::Row& row :
             dm->ReadRows(L("select PROGRESSIVO, IMPORTO from ") + d.lineTable() +
                              L(" where TIPO = ? and N_DOCUMENTO = ? order by PROGRESSIVO"),
                          {d.type().CODICE.trimmed(), d.startNumber()})) {
            s.lines.emplace_back(row.integer(L("PROGRESSIVO")),
                                 row.decimal(L("IMPORTO")).normalized().toString());
            s.total += row.decimal(L("IMPORTO"));
        }
        return s;
    }
};

TEST_F(DocumentLinesShownTest, TheLinesAndTheTotalFollowEveryLineAndARefusedOneChangesNothing) {
    const std::pair<const char*, std::function<Editor()>> documents[] = {
        {"order", [this] { return order(); }},
        {"delivery note", [this] { return deliveryNote(); }},
        {"invoice", [this] { return invoice(); }},
    };
    // An amount past the 18 digits of its column: the database refuses the row.
    const char* tooLarge = "10000000000000";
    for (const auto& [what, open] : documents) {
        SCOPED_TRACE(what);
        Editor e = open();
        struct Step {
            const char* what;
            std::function<bool()> run;
            bool ok;
        } steps[] = {
            {"first line", [&] { return e.append(article("ART1", "3", "10.35")); }, true},
            {"second line", [&] { return e.append(article("ART2", "1", "2.5")); }, true},
            {"a descriptive line", [&] { return e.append(text("CONSEGNA AL MATTINO")); }, true},
            {"third line", [&] { return e.append(article("ART1", "7", "100.01")); }, true},
            {"refused line", [&] { return e.append(article("ART2", "1", tooLarge)); }, false},
            {"second line changed", [&] { return e.change(1, article("ART2", "3", "7.25")); }, true},
            {"refused change", [&] { return e.change(0, article("ART1", "1", tooLarge)); }, false},
            {"first line deleted", [&] { return e.remove(0); }, true},
            {"line after a deletion", [&] { return e.append(article("ART2", "2", "0.01")); }, true},
        };
        Shown before;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            EXPECT_EQ(step.run(), step.ok);
            const Shown now = shown(e);
            EXPECT_EQ(now, stored(e));
            if (!step.ok) {
                EXPECT_EQ(now, before) << "a refused line changes nothing shown";
            }
            before = now;
        }
        EXPECT_EQ(before.lines.size(), 4u);
        EXPECT_EQ(before.total, D("107.27"));
        e.session->Close();
        Messages::clear();
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
