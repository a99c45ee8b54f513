// Entering the lines of a long document: a customer order, a delivery note and an invoice, each
// on a database made as the program makes one, their lines appended one by one through the
// document's session as its editor appends them (the line stored, the lines and the taxable
// total as the editor then shows them). Prints the time of the first and of the last thousand
// lines (a block of a tenth of them in a smaller run) and their ratio, which should stay near 1:
// a line costs the same at the tenth row and at the ten-thousandth. Target: 10,000 lines in
// under 10 s per document.
// Usage: order_lines_bench [--server] [--smoke] [lines=10000]

#include "support/BenchSupport.h"
#include "support/DocumentParties.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "articles/ArticleCard.h"
#include "documents/DeliveryNoteSession.h"
#include "documents/InvoiceSession.h"
#include "orders/OrderSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace quarvo;
using namespace quarvo::bench;

namespace {

QString L(const char* text) {
    return QString::fromLatin1(text);
}

// Line `i` as the line editor hands it over, from the session's blank line.
DocumentLine line(DocumentLine l, int i) {
    l.IsArticolo = true;
    l.CodArt = DocumentArticleCode(i);
    l.DescArt = QStringLiteral("ARTICOLO ") + l.CodArt;
    l.UnMisura = L("PZ");
    l.Qta = Decimal(1 + i % 7);
    l.ListNetto = *Decimal::parse(QStringLiteral("12.35"));
    l.Importo = l.Qta * l.ListNetto;
    l.CodIva = L("22");
    l.Iva = Decimal(22);
    return l;
}

// What a user enters before the first document: a customer and the articles.
bool seed(DataModule& dm) {
    return SeedDocumentParties(dm);
}

struct Figures {
    double first = 0; // ms of the first block
    double last = 0;  // ms of the last block
    double total = 0; // ms of every line
    bool ok = false;
};

// Appends `count` lines with `append`, timing each block of `block` lines; `check` tells whether
// the session shows them all with the right total at the end.
Figures appendLines(int count, int block, const std::function<bool(int)>& append,
                    const std::function<bool()>& check) {
    Figures f;
    std::vector<double> blocks;
    QElapsedTimer all;
    all.start();
    for (int start = 0; start < count; start += block) {
        const int end = std::min(count, start + block);
        const double ms = timeMs([&] {
            for (int i = start; i < end; ++i)
                if (!append(i)) return;
        });
        blocks.push_back(ms);
    }
    f.total = static_cast<double>(all.nsecsElapsed()) / 1e6;
    f.first = blocks.front();
    f.last = blocks.back();
    f.ok = check();
    return f;
}

// The sum the lines must show: every amount appended.
Decimal expectedTotal(int count) {
    Decimal sum;
    for (int i = 0; i < count; ++i)
        sum += line(DocumentLine(), i).Importo;
    return sum;
}

void report(const char* what, int count, int block, const Figures& f) {
    const double ratio = f.first > 0 ? f.last / f.first : 0;
    std::printf("  %-16s first %d lines %8.0f ms, last %d lines %8.0f ms, ratio %.2f (goal <= 1.5) %s\n",
                what, block, f.first, block, f.last, ratio, ratio <= 1.5 ? "ok" : "SLOW");
    std::printf("  %-16s %d lines in %.1f s (goal < %.1f s) %s\n", what, count, f.total / 1000,
                10.0 * count / 10000, f.total < 10000.0 * count / 10000 ? "ok" : "SLOW");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Messages::setTestMode(true);
    Target target(app.arguments().mid(1));
    const int count = target.size(0, 10000, 200);
    const int block = std::max(1, std::min(1000, count / 10));
    std::printf("%d lines appended to one document on %s\n", count, qPrintable(target.name()));

    const QString path = target.programDatabase(QStringLiteral("order_lines"));
    DataModule dm;
    dm.DataModuleCreate(target.programFolderFor(path) + QStringLiteral("quarvo"), {});
    dm.DB1();
    if (!seed(dm)) return 1;
    const Decimal total = expectedTotal(count);
    bool failed = false;
    const auto shows = [&](const char* what, int rows, const Decimal& shown, const Decimal& stored) {
        if (rows == count && shown == total && stored == total) return true;
        std::printf("%s: %d lines shown, total %s shown, %s stored (expected %s); %s\n", what, rows,
                    qPrintable(shown.toString()), qPrintable(stored.toString()), qPrintable(total.toString()),
                    qPrintable(Messages::lastText()));
        failed = true;
        return false;
    };
    const auto storedSum = [&](const char* table) {
        const auto row = dm.ReadOne(L("select sum(IMPORTO) as T from ") + L(table));
        return row ? row->decimal(L("T")) : Decimal();
    };

    {
        OrderSession s(dm);
        if (!s.StartNew(*GetTipoDoc(dm, L("OC")))) return 1;
        s.setField(L("C_CLIFOR"), L("C1"));
        if (!s.PartyChanged()) return 1;
        s.setField(L("DATARICHIESTA"), Clock::today().addDays(30));
        const Figures f = appendLines(
            count, block, [&](int i) { return s.AppendLineFromRigBol(line(s.NewLineRecord(), i)); },
            [&] {
                return shows("order", s.lines().recordCount(), s.head().decimal(L("TOT_IMPONIBILE")),
                             storedSum("FDORD"));
            });
        report("customer order", count, block, f);
        s.Close();
    }
    {
        DeliveryNoteSession s(dm);
        if (!s.StartNew(*GetTipoDoc(dm, L("DDT")))) return 1;
        s.setField(L("C_CLIFOR"), L("C1"));
        if (!s.PartyChanged()) return 1;
        const Figures f = appendLines(
            count, block, [&](int i) { return s.StoreNewLine(line(s.BlankLine(), i)); },
            [&] {
                return shows("delivery note", s.lines().recordCount(), s.taxableTotal(), storedSum("FDETS"));
            });
        report("delivery note", count, block, f);
        s.Close();
    }
    {
        InvoiceSession s(dm);
        if (!s.StartNew(*GetTipoDoc(dm, L("FTI")))) return 1;
        s.setField(L("C_CLIFOR"), L("C1"));
        if (!s.PartyChanged()) return 1;
        const Figures f = appendLines(
            count, block, [&](int i) { return s.AppendLine(line(s.BlankLine(), i)); },
            [&] {
                return shows("invoice", s.lines().recordCount(), s.head().decimal(L("TOT_IMPONIBILE")),
                             storedSum("FDETS"));
            });
        report("invoice", count, block, f);
        s.Close();
    }
    return failed ? 1 : 0;
}
