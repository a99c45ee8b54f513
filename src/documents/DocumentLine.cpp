/*
 * Holds one document line while it is being edited. The typed strings live in texts, their parsed
 * values in numbers and the record itself in line. Begin takes the head's settings and must come
 * first, since rounding, VAT and agent rules all depend on them. Loading an article or leaving a
 * box changes texts, and Recompute then derives numbers from texts. Confirm checks the whole line
 * and copies the numeric results into the record near its end. The free functions towards the end
 * check a plain line without any editor state and return an error text, empty when the line
 * passes.
 */
#include "documents/DocumentLine.h"

#include "app/data/BarcodeServices.h"
#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/Lookups.h"
#include "app/db/DbError.h"
#include "app/db/ExactFraction.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "app/util/NumberInput.h"
#include "app/util/Settings.h"
#include "articles/ArticleServices.h"
#include "articles/CodeTables.h"
#include "articles/SupplierArticleLinks.h"
#include "documents/LinePrice.h"

#include <algorithm>

namespace quarvo {

namespace {

// Text of an empty amount box. The counter-account uses "0" instead, because it is read with
// toLongLong, which rejects "0.0".
const QString Zero = QStringLiteral("0.0");
const QString ExemptCode = QStringLiteral("99");
const QString ExemptDescription = QStringLiteral("** CLIENTE ESENTE IVA **");

// Trims and ignores case, so a padded or lower-case flag still matches. A blank flag matches no
// letter, so a test written as !is(x, "N") is true for it.
bool is(const QString& v, const char* text) {
    return v.trimmed().compare(QLatin1String(text), Qt::CaseInsensitive) == 0;
}

// One limit for both amount messages, so a value that does not fit the column and one that could
// not be computed at all are reported against the same size.
NumberFormat lineAmountFormat() {
    return NumberFormat::numeric(18, 6);
}

} // namespace

// Builds the short description of a descriptive line, at most 80 characters. A text of 10
// characters becomes 14 with its four dots; one of 78 gets only two, because the result is cut at
// 80. From 80 characters on, the first 78 are kept and two dots follow, so the last characters
// give way to them.
QString DescriptiveLineDescription(const QString& text) {
    const QString t = text.trimmed();
    // The dots are cut where the 80-character column ends: 77 characters and more keep fewer.
    if (t.size() < 80) return (t + QStringLiteral("....")).left(80);
    return t.left(78).trimmed() + QStringLiteral("..");
}

DocumentLineEditor::DocumentLineEditor(DataModule& dm) : dm_(dm) {}

// A blank CQ counts as active here, but confirmArticle demands a defect code only when CQ is "S".
bool DocumentLineEditor::defectsActive() const {
    return !is(head_.type.CQ, "N") && !is(head_.type.CQ, "X");
}
bool DocumentLineEditor::customerType() const {
    return is(head_.type.CF, "C");
}
bool DocumentLineEditor::supplierType() const {
    return is(head_.type.CF, "F");
}
// Only "N" switches prices off; a blank flag leaves the price checks of confirmArticle in force.
bool DocumentLineEditor::hasPrices() const {
    return !is(head_.type.PREZZI, "N");
}

QString DocumentLineEditor::format(const Decimal& v) const {
    return v.toString(lira_ ? 0 : unitDecimals_);
}

// Lira values pass through unrounded here. Recompute wraps the result in shown(), which brings
// them to whole units.
Decimal DocumentLineEditor::round(const Decimal& v) const {
    if (lira_) return v;
    return CurrencyService(dm_).RoundCurrency(ValutaDitta(), QStringLiteral("U"), v);
}

std::optional<Decimal> DocumentLineEditor::parse(const QString& text) const {
    return ParseTypedNumber(text);
}

Decimal DocumentLineEditor::shown(const Decimal& v) const {
    return v.round(shownDecimals());
}

// The decimals used for calculated figures: none in lira, otherwise the currency's unit decimals
// held between 0 and two below the largest scale a Decimal has. A count of 3 stays 3, a negative
// one becomes 0.
int DocumentLineEditor::shownDecimals() const {
    return lira_ ? 0 : std::clamp(unitDecimals_, 0, Decimal::MaxScale - 2);
}

// Rounds once, after the exact product: a net price of 10.05 at 22% is 12.261, shown as 12.26 with
// two decimals. The result is empty when it exceeds what a Decimal can hold, so callers must
// handle that case.
std::optional<Decimal> DocumentLineEditor::vatInclusive(const Decimal& rate, const Decimal& price) const {
    return (ExactFraction::plusPercent(rate) * price).rounded(shownDecimals());
}

void DocumentLineEditor::setAmount(const Decimal& v) {
    numbers.amount = shown(v);
    texts.amount = v.isZero() ? Zero : format(numbers.amount);
}

// The flag is lowered on failure and never raised, so one variable can gather the outcome of
// several reads. The bad text is replaced as well; otherwise the same warning would come back at
// the next Recompute.
Decimal DocumentLineEditor::readNumber(QString& text, const QString& name, bool& ok) {
    if (auto v = parse(text)) return *v;
    Messages::warning(QStringLiteral("valore di:") + name + QStringLiteral(" errato, assunto 0"));
    text = Zero;
    ok = false;
    return Decimal(0);
}

void DocumentLineEditor::fillTexts() {
    const DocumentLine& l = line;
    texts.qty = l.Qta.isZero() ? Zero : l.Qta.normalized().toString();
    texts.price = l.ListNetto.isZero() ? Zero : format(l.ListNetto);
    const Decimal incl = vatInclusive(l.Iva, l.ListNetto).value_or(Decimal(0));
    texts.vatInclusive = incl.isZero() ? Zero : format(incl);
    texts.d1 = l.Sconto1.normalized().toString();
    texts.d2 = l.Sconto2.normalized().toString();
    texts.d3 = l.Sconto3.normalized().toString();
    // Has to come before the numbers aggregate below, which takes the rounded amount back out of
    // numbers.amount.
    setAmount(l.Importo);
    texts.vatRate = l.Iva.normalized().toString();
    numbers = {l.Qta, l.ListNetto, incl, l.Sconto1, l.Sconto2, l.Sconto3, numbers.amount, l.Iva};
    texts.counterAccount = QString::number(l.Contropartita);
    for (int k = 0; k < 3; ++k) {
        const LineAgent& a = l.Agenti[k];
        texts.agentPercent[k] = a.percent.normalized().toString();
        // An agent's amount is shown only when it is a figure in its own right. For a percentage
        // it is derived from the line amount, so its box shows zero.
        texts.agentAmount[k] = (a.kind == agentkind::Percent || a.kind == agentkind::None || a.kind.isEmpty())
                                   ? Zero
                                   : format(a.amount);
    }
}

// Starts an edit and clears what the previous line left behind. It returns false only when the
// entry has to reload the article from its code and that fails; the caller should then not go on
// with the line.
bool DocumentLineEditor::Begin(Entry entry, const LineHead& head, const DocumentLine& incoming) {
    head_ = head;
    entry_ = entry;
    line = incoming;
    focus = LineField::None;
    descriptionMemo.clear();
    vatDescription.clear();
    counterAccountDescription.clear();
    agentNames = {};
    lastAgentArticle_.clear();
    article_.reset();
    supplierOrderPanel = false;
    referenceCost = supplierPrice = supplierD1 = supplierD2 = supplierD3 = Decimal(0);

    // The currency settings come before fillTexts, because format and shownDecimals read lira_ and
    // unitDecimals_. Filled earlier, the boxes would carry the decimals of the previous edit.
    lira_ = ValutaDitta().trimmed() == CurrencyService::LiraCode;
    unitDecimals_ = CurrencyService(dm_).GetDecimals(ValutaDitta(), QStringLiteral("U"));
    chargesVat_ = is(head.type.IVA, "S");
    // Exemption is looked up for customer documents only, at the head's date, and is held for the
    // whole edit. A later change of party or date in the head needs a new Begin.
    exempt_ = customerType() && IsCustomerVatExempt(dm_, head.party, head.date);
    national_ = IsNationalCliFor(dm_, head.type, head.party);
    agentsActive_ = !is(head.type.Gest_age, "N") && Settings().SwAgenti;
    counterActive_ = is(head.type.CONTROPARTITA, "S");
    counterEditable_ = true;

    if (entry == Entry::NewLineArticleMode) line.IsArticolo = true;
    articleMode = line.IsArticolo;
    fillTexts();
    // A stored descriptive line is edited through its full text. The shortened DescArt is dropped
    // because ChooseDescriptionMode refuses while it is filled; confirmDescription builds it again
    // from the memo.
    if (entry == Entry::EditLine && !line.IsArticolo) {
        descriptionMemo = line.DescrEstesa;
        line.DescArt.clear();
    }
    // The work-plan entry starts without the record's counter-account.
    if (entry == Entry::NewLineArticleMode) texts.counterAccount = QStringLiteral("0");

    // The prices, discounts and amount of the old line are emptied first, so that none survives if
    // the article supplies no new one. The quantity is kept, unless LoadArticle puts the pack size
    // in its place.
    if (entry == Entry::EditLineFromArticleCode && line.IsArticolo) {
        line.ListNetto = line.Sconto1 = line.Sconto2 = line.Sconto3 = line.Importo = Decimal(0);
        texts.price = texts.vatInclusive = texts.d1 = texts.d2 = texts.d3 = Zero;
        setAmount(Decimal(0));
        texts.vatRate.clear();
        const QString code = line.CodArt;
        if (!LoadArticle(code)) {
            Messages::error(QStringLiteral("Errore! articolo:") + code + QStringLiteral(": non trovato !"));
            return false;
        }
    }
    return true;
}

// Completes what Begin prepared with the descriptions shown beside the fields. On a new line it
// must run before an article is loaded: it clears the agents, and AssignAgentsByRules would not
// give them again for the same article.
void DocumentLineEditor::Show() {
    if (counterActive_) RefreshCounterAccountDescription();
    // Fetches the description of a code that came with the stored line. The result is ignored
    // here, since an unknown code is refused at confirmation.
    if (articleMode && !line.CodIva.isEmpty() && vatDescription.isEmpty()) CheckVatCode();
    if (agentsActive_) {
        if (isNewLine()) {
            ClearLineAgents(line.Agenti);
            for (int k = 0; k < 3; ++k)
                texts.agentPercent[k] = texts.agentAmount[k] = Zero;
        }
        for (int k = 0; k < 3; ++k)
            RefreshAgentName(k);
    }
}

// ---- article ----

bool DocumentLineEditor::LoadArticle(const QString& rawCode) {
    // Fills the line from an article: description and unit, VAT, price by document type, then the
    // amount. The code is copied first because callers may pass line.CodArt itself, which is
    // rewritten below. True does not mean the line is still an article line, so callers have to
    // look at articleMode.
    const QString code = rawCode.trimmed();
    std::optional<records::TFART2Record> art;
    try {
        art = GetPrezzoScontiCliente(dm_, customerType() ? head_.party : QString(), code, ValutaDitta(),
                                     line.ClassePrezzo);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return false;
    }
    // Not found is reported through the result and the focus alone; the message is left to the
    // caller, as Begin does.
    if (!art) {
        focus = LineField::ArticleCode;
        return false;
    }
    // Kept for later, because PriceLeft may need the article's counter-account long after loading.
    article_ = art;
    const records::TFART2Record& a = *art;

    // An article of kind "D" only supplies text: the line becomes descriptive, loses its code, and
    // the extended description, or the plain one if that is blank, goes to the memo. VAT, price
    // and agents are skipped.
    if (is(a.PRODUZ_PROPRIA, "D")) {
        line.CodArt.clear();
        articleMode = false;
        line.IsArticolo = false;
        descriptionMemo = a.DESCR_ESTESA.trimmed().isEmpty() ? a.DESCART.trimmed() : a.DESCR_ESTESA;
        focus = LineField::Memo;
        return true;
    }

    line.CodArt = a.CODART.trimmed();
    line.UnMisura = a.UMACQ.trimmed();
    // The pack size replaces the quantity only on non-customer documents of effect "OR", with the
    // setting on and a pack above zero.
    if (Settings().SwQtaDaConfezione && !customerType() && is(head_.type.TIPOEFF, "OR") &&
        a.CONFEZIONE > Decimal(0))
        texts.qty = a.CONFEZIONE.normalized().toString();
    vatFromArticle(a);
    line.DescArt = a.DESCART.trimmed();
    line.DescrEstesa = a.DESCR_ESTESA.trimmed().isEmpty() ? a.DESCART.trimmed() : a.DESCR_ESTESA;
    if (Settings().SwSottoclasseInDescrizione && !a.SOTTOCLASSE.trimmed().isEmpty())
        line.DescrEstesa += QStringLiteral(" (") + a.SOTTOCLASSE.trimmed() + QStringLiteral(")");

    // Changes only the texts. The numbers and the VAT-inclusive price stay behind until the
    // Recompute at the end of the method.
    auto setPrice = [this](const Decimal& p, const Decimal& d1, const Decimal& d2, const Decimal& d3) {
        texts.price = format(p);
        texts.d1 = d1.normalized().toString();
        texts.d2 = d2.normalized().toString();
        texts.d3 = d3.normalized().toString();
    };

    // This flag comes before the customer or supplier distinction: the line takes COSTOIN without
    // discounts, and neither a counter-account nor agents are assigned.
    if (head_.type.FLGINT2 == 1) {
        setPrice(a.COSTOIN, 0, 0, 0);
    } else if (!customerType()) {
        // Emptied before the search, so that an article without a last purchase does not offer the
        // supplier price of the one loaded before it.
        supplierPrice = supplierD1 = supplierD2 = supplierD3 = Decimal(0);
        if (is(head_.type.TIPOEFF, "BL")) line.UnMisura = a.UMTEC.trimmed();
        QString supplierArticle;
        // For effect "OL" the VAT, first price and reference cost come from a component of the
        // article, while the line keeps the code of the article itself.
        if (is(head_.type.TIPOEFF, "OL")) {
            std::optional<QString> child;
            try {
                child = FindFiglioCodice2to8(dm_, a.CODART);
            } catch (const db::DbError& e) {
                Messages::error(QStringLiteral("ERRORE Ricerca C/L:") + e.message());
            }
            if (child) {
                if (auto c = GetArticolo(dm_, *child)) {
                    vatFromArticle(*c);
                    setPrice(c->COSTOIN, 0, 0, 0);
                    referenceCost = c->PZ_STD;
                }
                // The last purchase is searched with the article's own code, not the component's.
                // When there is one, it replaces the component's cost set just above.
                Decimal p, d1, d2, d3;
                if (GetUltimoAcquisto(dm_, head_.party, code, supplierArticle, p, d1, d2, d3)) {
                    setPrice(p, d1, d2, d3);
                    supplierPrice = p, supplierD1 = d1, supplierD2 = d2, supplierD3 = d3;
                }
            } else {
                Messages::error(QStringLiteral("ERRORE Ricerca C/L:") +
                                QStringLiteral("nessun componente con codice da 2 a 8 per ") + code);
            }
        } else {
            Decimal p, d1, d2, d3;
            // The party's last purchase sets price and discounts. Without one the line falls back
            // to COSTOIN with no discounts.
            if (GetUltimoAcquisto(dm_, head_.party, a.CODART, supplierArticle, p, d1, d2, d3)) {
                setPrice(p, d1, d2, d3);
                supplierPrice = p, supplierD1 = d1, supplierD2 = d2, supplierD3 = d3;
            } else {
                setPrice(a.COSTOIN, 0, 0, 0);
            }
            referenceCost = a.COSTOIN;
        }
        // On an order the prices found are only offered: the boxes go back to zero and the panel
        // is requested. UseReferenceCost or UseSupplierPrice then fills them. Left at zero, the
        // price of a supplier order is refused by confirmArticle.
        if (is(head_.type.ORDINE, "S")) {
            texts.price = texts.d1 = texts.d2 = texts.d3 = Zero;
            supplierOrderPanel = true;
        }
    } else {
        // Kind "B" is sold at its listed price; the customer discounts A1, B1 and C1 are not
        // applied to it.
        if (is(a.PRODUZ_PROPRIA, "B"))
            setPrice(a.PZ_IMPONIBILE, 0, 0, 0);
        else
            setPrice(a.PZ_IMPONIBILE, a.A1, a.B1, a.C1);
        if (counterActive_) counterAccountFromArticle(true);
        if (agentsActive_) AssignAgentsByRules();
    }
    // Recompute may point the focus at a field it had to warn about; the next line sends it to the
    // quantity all the same.
    Recompute();
    focus = LineField::Quantity;
    return true;
}

// Sets rate, code and description together, starting from blank so nothing of the previous article
// stays. An exempt customer gets the exempt code with rate 0. Otherwise a document that charges
// VAT takes the article's own code and its rate, and any other document stays blank.
void DocumentLineEditor::vatFromArticle(const records::TFART2Record& a) {
    texts.vatRate = Zero;
    line.CodIva.clear();
    vatDescription.clear();
    if (exempt_ &&
        (!a.CODART.trimmed().isEmpty() || !a.PZ_IMPONIBILE.isZero() || !a.UMACQ.trimmed().isEmpty())) {
        line.CodIva = ExemptCode;
        vatDescription = ExemptDescription;
    }
    if (chargesVat_ && !exempt_) {
        line.CodIva = a.COD_IVA.trimmed();
        Decimal rate;
        QString description;
        GetVatRate(dm_, line.CodIva, rate, description);
        texts.vatRate = rate.normalized().toString();
        vatDescription = description.trimmed();
    }
}

// The account can be edited only when the article yields none, that is 0. Loading passes true, so
// an article without a listed price gets no account yet; PriceLeft passes false, because by then a
// price has been typed.
void DocumentLineEditor::counterAccountFromArticle(bool requirePrice) {
    texts.counterAccount = QStringLiteral("0");
    counterEditable_ = true;
    if (article_ && (!requirePrice || !article_->PZ_IMPONIBILE.isZero())) {
        qint64 account = 0;
        GetArticleCounterAccount(dm_, national_, head_.type, *article_, account);
        texts.counterAccount = QString::number(account);
        counterEditable_ = account == 0;
    }
    RefreshCounterAccountDescription();
}

// Resolves the barcode to an article code and hands over to LoadArticle. On failure the code is
// emptied, so no half-loaded article stays on the line.
bool DocumentLineEditor::ReadBarcode(const QString& text) {
    const QString code = text.trimmed().toUpper();
    QString article, description;
    Decimal price;
    int department = 0;
    if (!FindArticleByBarcode(dm_, code, article, description, price, department)) {
        Messages::warning(QStringLiteral("Barcode non assegnato.Inserire il Codice dell'Articolo "));
        line.CodArt.clear();
        focus = LineField::ArticleCode;
        return false;
    }
    line.CodArt = article.trimmed();
    if (!LoadArticle(line.CodArt)) {
        line.CodArt.clear();
        return false;
    }
    // Set after loading, because LoadArticle may have written the pack size. The amount was
    // computed with that quantity, hence the second Recompute, which a line turned descriptive
    // does not need.
    texts.qty = QStringLiteral("1");
    if (articleMode) Recompute();
    focus = articleMode ? LineField::Quantity : LineField::Memo;
    return true;
}

// The reference cost comes without discounts, so the three boxes are zeroed; discounts left from a
// supplier price would otherwise lower it.
void DocumentLineEditor::UseReferenceCost() {
    texts.price = format(referenceCost);
    texts.d1 = texts.d2 = texts.d3 = Zero;
    Recompute();
    focus = LineField::Quantity;
}

void DocumentLineEditor::UseSupplierPrice() {
    texts.price = format(supplierPrice);
    texts.d1 = supplierD1.normalized().toString();
    texts.d2 = supplierD2.normalized().toString();
    texts.d3 = supplierD3.normalized().toString();
    Recompute();
    focus = LineField::Quantity;
}

// ---- modes ----

bool DocumentLineEditor::ChooseArticleMode() {
    // Refused while the memo holds text, so switching never hides something already written.
    // articleMode is set back to false, which keeps it in step with a selector the user has
    // already moved.
    if (!descriptionMemo.trimmed().isEmpty()) {
        articleMode = false;
        return false;
    }
    articleMode = true;
    focus = isNewLine() ? LineField::ArticleCode : LineField::Quantity;
    return true;
}

// The mirror case: a code, a description or a price other than zero keeps the line in article
// mode. Quantity and unit do not count; confirmDescription clears them. A price that cannot be
// read counts as none.
bool DocumentLineEditor::ChooseDescriptionMode() {
    const auto price = parse(texts.price);
    if (!line.CodArt.trimmed().isEmpty() || !line.DescArt.trimmed().isEmpty() ||
        (price && !price->isZero())) {
        articleMode = true;
        return false;
    }
    articleMode = false;
    focus = LineField::Memo;
    return true;
}

// ---- amounts and VAT ----

bool DocumentLineEditor::Recompute() {
    // Reads every box, then derives the VAT-inclusive price and the amount. False means something
    // was replaced or did not fit, yet the boxes are refreshed anyway, so a caller that ignores
    // the result still shows consistent figures.
    bool ok = true;
    LineNumbers& n = numbers;
    n.qty = readNumber(texts.qty, QStringLiteral("Quantita'"), ok);
    n.vatRate = readNumber(texts.vatRate, QStringLiteral("Iva"), ok);
    // Must precede the VAT-inclusive price below: a rate typed on an exempt or VAT-free line is
    // overruled, and the two prices are then equal.
    if (!chargesVat_ || exempt_) {
        n.vatRate = Decimal(0);
        texts.vatRate = Zero;
    }
    // Read only to warn about text that is no number. The value is recalculated from the net
    // price, so a typed one counts only if VatInclusivePriceLeft has converted it first.
    readNumber(texts.vatInclusive, QStringLiteral("Listino"), ok);
    n.price = readNumber(texts.price, QStringLiteral("Listino netto"), ok);
    // Customer documents with PREZZI "S" have the price box itself rounded to the currency's unit
    // decimals. On other documents the typed decimals stay and enter the amount.
    if (customerType() && is(head_.type.PREZZI, "S")) {
        n.price = shown(round(n.price));
        texts.price = format(n.price);
    }
    n.d1 = readNumber(texts.d1, QStringLiteral("sconto 1"), ok);
    n.d2 = readNumber(texts.d2, QStringLiteral("sconto 2"), ok);
    n.d3 = readNumber(texts.d3, QStringLiteral("sconto 3"), ok);
    // Each figure is the exact product rounded once; one beyond what its field holds is refused
    // by name, the typed figures kept.
    const auto inclusive = vatInclusive(n.vatRate, n.price);
    if (!inclusive) {
        Messages::warning(NumberTooBigError(QStringLiteral("Listino"), NumberFormat::numeric(18, 6)));
        focus = LineField::Price;
        ok = false;
    }
    n.vatInclusive = inclusive.value_or(Decimal(0));
    texts.vatInclusive = format(n.vatInclusive);
    try {
        // PriceLine takes all three discounts and rounds at the end. If the amount is too large to
        // be held, it is set to 0 and the focus goes to the quantity.
        setAmount(PriceLine(n.qty, n.price, {n.d1, n.d2, n.d3}, {.amount = shownDecimals()}).amount);
    } catch (const DecimalError&) {
        Messages::warning(LineAmountTooBigError());
        focus = LineField::Quantity;
        setAmount(Decimal(0));
        ok = false;
    }
    texts.amount = format(n.amount);
    return ok;
}

// Works back from a typed VAT-inclusive price to the net one. At 22%, typing 12.20 gives 12.20 /
// 1.22 = 10.00.
void DocumentLineEditor::VatInclusivePriceLeft() {
    const auto g = parse(texts.vatInclusive);
    const auto p = parse(texts.price);
    Decimal v = parse(texts.vatRate).value_or(Decimal(0));
    if (!chargesVat_ || exempt_) v = Decimal(0);
    const ExactFraction factor = ExactFraction::plusPercent(v);
    const auto computed = vatInclusive(v, p.value_or(Decimal(0)));
    // The net price is touched only if the typed figure differs from the one it already gives. A
    // net of 10.0512 at 22% shows 12.26 with two decimals; converting that back would yield 10.05
    // and lose digits although nobody changed anything. A zero is not converted, and a factor of
    // zero, at a rate of -100, would be a division by zero.
    if (g && !g->isZero() && !factor.isZero() && (!computed || format(*g) != format(*computed))) {
        // The net price that gives it, rounded once; one its field cannot show leaves the price.
        if (const auto net = (ExactFraction(*g) / factor).rounded(shownDecimals()))
            texts.price = format(*net);
    }
    Recompute();
}

// Looks for the VAT code that belongs to a typed rate. The code changes only if exactly one
// matches; with none or several the old one stays, and CheckVatCode decides at confirmation
// whether it suits the rate.
void DocumentLineEditor::VatRateLeft() {
    const Decimal rate = parse(texts.vatRate).value_or(Decimal(0));
    const Decimal price = parse(texts.price).value_or(Decimal(0));
    const bool blankLine =
        price.isZero() && line.CodIva.trimmed().isEmpty() && line.UnMisura.trimmed().isEmpty();
    if (blankLine || !exempt_) {
        int count = 0;
        QString code, description;
        FindVatCodeForRate(dm_, rate, count, code, description);
        if (count == 1) {
            line.CodIva = code.trimmed();
            vatDescription = description.trimmed();
        }
    }
    if (exempt_) {
        line.CodIva = ExemptCode;
        vatDescription = ExemptDescription;
    }
    Recompute();
}

// The rate goes through the text because Recompute reads it from there. For an exempt customer or
// a document without VAT, Recompute brings it back to 0.
void DocumentLineEditor::SetVatCode(const QString& code, const Decimal& rate, const QString& description) {
    line.CodIva = code.trimmed();
    texts.vatRate = rate.normalized().toString();
    vatDescription = description.trimmed();
    Recompute();
}

// Checks that the code exists for the current rate and refreshes its description. Rate 0 searches
// group "ES", any other rate "AL", so the same code can be valid for one and not for the other. A
// rate that cannot be read counts as 0 here, so callers that must tell the two apart test the text
// first.
bool DocumentLineEditor::CheckVatCode() {
    const QString code = line.CodIva.trimmed();
    if (code.isEmpty()) {
        vatDescription.clear();
        return false;
    }
    const Decimal rate = parse(texts.vatRate).value_or(Decimal(0));
    QString description;
    const bool found = FindVatCodeDescription(
        dm_, rate.isZero() ? QStringLiteral("ES") : QStringLiteral("AL"), code, rate, description);
    vatDescription = found ? description.trimmed() : QString();
    return found;
}

// On a new line the account starts again from 0 each time the price is left, and stays closed
// while the price is 0. On an existing line a stored account is kept; only a 0 is looked up again,
// and only if the line has an article code.
void DocumentLineEditor::PriceLeft() {
    if (!counterActive_) return;
    const Decimal price = parse(texts.price).value_or(Decimal(0));
    if (isNewLine()) {
        texts.counterAccount = QStringLiteral("0");
        counterEditable_ = false;
        counterAccountDescription.clear();
    }
    if (!price.isZero()) {
        counterEditable_ = true;
        if (texts.counterAccount.trimmed() == QLatin1String("0") && !line.CodArt.trimmed().isEmpty())
            counterAccountFromArticle(false);
    }
}

// Account 0 means none chosen and is accepted without a description. False means the text is no
// whole number or the account has no description.
bool DocumentLineEditor::RefreshCounterAccountDescription() {
    bool ok = false;
    const qint64 account = texts.counterAccount.trimmed().toLongLong(&ok);
    counterAccountDescription.clear();
    if (!ok) return false;
    if (account == 0) return true;
    // Only shown beside the field: a missing description blocks nothing.
    return GetChartAccountDescription(dm_, account, counterAccountDescription);
}

// ---- agents ----

Decimal DocumentLineEditor::Commission(int k) const {
    // Based on numbers.amount, so it is right only after a Recompute. Except in lira, it is
    // rounded to the currency's unit decimals.
    const Decimal c = AgentCommission(line.Agenti[k], numbers.amount);
    return lira_ ? c : c.round(unitDecimals_);
}

// Percent and amount are exclusive: a typed value closes the other field, and a value back at 0
// opens it again.
bool DocumentLineEditor::agentPercentEnabled(int k) const {
    const LineAgent& a = line.Agenti[k];
    return a.kind != agentkind::Amount || a.amount.isZero();
}
bool DocumentLineEditor::agentAmountEnabled(int k) const {
    const LineAgent& a = line.Agenti[k];
    return a.kind != agentkind::Percent || a.percent.isZero();
}

bool DocumentLineEditor::AgentPercentLeft(int k, const QString& text) {
    LineAgent& a = line.Agenti[k];
    const auto v = parse(text);
    const QString unfit = v ? NumberFitError(QStringLiteral("Perc.provv. agente %1").arg(k + 1), *v,
                                             NumberFormat::numeric(18, 4))
                            : QString();
    // unfit is empty both for a number that fits and for a text that is no number, so both
    // conditions are needed, and they choose the message.
    if (!v || !unfit.isEmpty()) {
        Messages::warning(
            unfit.isEmpty() ? QStringLiteral("Valore perc.provv. agente %1 non corretto").arg(k + 1) : unfit);
        // Relies on the AgentPercent fields following one another in LineField, so that adding k
        // from 0 to 2 reaches the right one. The amount fields are addressed in the same way.
        focus = static_cast<LineField>(static_cast<int>(LineField::AgentPercent1) + k);
        return false;
    }
    // The other figure is zeroed before the kind rule is applied, so the rule meets at most one
    // filled value.
    a.percent = *v;
    texts.agentPercent[k] = text.trimmed();
    a.amount = Decimal(0);
    texts.agentAmount[k] = Zero;
    ApplyAgentKindRule(a);
    return true;
}

bool DocumentLineEditor::AgentAmountLeft(int k, const QString& text) {
    LineAgent& a = line.Agenti[k];
    const auto v = parse(text);
    const QString unfit = v ? NumberFitError(QStringLiteral("Importo provv. agente %1").arg(k + 1), *v,
                                             NumberFormat::numeric(18, 6))
                            : QString();
    if (!v || !unfit.isEmpty()) {
        Messages::warning(unfit.isEmpty()
                              ? QStringLiteral("Valore importo provv. agente %1 non corretto").arg(k + 1)
                              : unfit);
        focus = static_cast<LineField>(static_cast<int>(LineField::AgentAmount1) + k);
        return false;
    }
    a.amount = *v;
    texts.agentAmount[k] = text.trimmed();
    a.percent = Decimal(0);
    texts.agentPercent[k] = Zero;
    ApplyAgentKindRule(a);
    return true;
}

// A newly chosen agent starts without commission; collectAgents refuses the line until a
// percentage or an amount is entered. Number 0 stands for no agent.
void DocumentLineEditor::SetAgent(int k, int number, const QString& name) {
    LineAgent& a = line.Agenti[k];
    a.number = number;
    a.percent = a.amount = Decimal(0);
    a.kind = agentkind::None; // both fields open until one is typed
    a.managed = number != 0 ? agentkind::Assigned : agentkind::None;
    texts.agentPercent[k] = texts.agentAmount[k] = Zero;
    agentNames[k] = name;
}

void DocumentLineEditor::ClearAgent(int k) {
    line.Agenti[k] = LineAgent{0, Decimal(0), Decimal(0), agentkind::None, agentkind::None};
    texts.agentPercent[k] = texts.agentAmount[k] = Zero;
    agentNames[k].clear();
}

// The old name goes first, so a failed search does not leave the name of another agent beside the
// number.
bool DocumentLineEditor::RefreshAgentName(int k) {
    agentNames[k].clear();
    if (line.Agenti[k].number == 0) return true;
    QString code;
    return GetAgentByNumber(dm_, line.Agenti[k].number, code, agentNames[k]);
}

void DocumentLineEditor::AssignAgentsByRules() {
    const QString code = line.CodArt.trimmed();
    if (code.isEmpty() || code == lastAgentArticle_) return;
    // Remembered before the search, so the rules run once for each change of article. Loading the
    // same code again neither overwrites agents altered by hand nor repeats the message when none
    // was found.
    lastAgentArticle_ = code;
    CommissionRuleAgents found;
    try {
        const CommissionRuleKeys keys = LoadRegProvvKeys(dm_, head_.party, code);
        // The rules are matched against today's date, not the document's.
        if (!FindRegProvvAgents(dm_, keys, Clock::today(), found)) {
            Messages::info(QStringLiteral("Nessun agente da assegnare !"));
            return;
        }
    } catch (const db::DbError&) {
        Messages::error(QStringLiteral("Errore costruzione parametri per agente!"));
        return;
    }
    if (found.moreThanThree)
        Messages::info(QStringLiteral("Piu' di tre agenti selezionabili, presi i primi 3!"));
    for (int k = 0; k < 3 && k < static_cast<int>(found.agents.size()); ++k) {
        line.Agenti[k] = found.agents[k];
        texts.agentPercent[k] = found.agents[k].percent.normalized().toString();
        texts.agentAmount[k] =
            found.agents[k].kind == agentkind::Amount ? format(found.agents[k].amount) : Zero;
        RefreshAgentName(k);
    }
}

// Goes through all three agents even after a failure, so each incomplete one is reported and the
// focus ends on the last. An agent with percentage 0 and commission 0 is incomplete; one with 5%
// on an amount of 0 passes.
bool DocumentLineEditor::collectAgents() {
    bool ok = true;
    for (int k = 0; k < 3; ++k) {
        LineAgent& a = line.Agenti[k];
        const Decimal value = Commission(k);
        if (a.number != 0 && a.percent.isZero() && value.isZero()) {
            Messages::warning(QStringLiteral(" Informazioni provvigione agente%1 mancanti").arg(k + 1));
            focus = static_cast<LineField>(static_cast<int>(LineField::AgentAmount1) + k);
            ok = false;
            continue;
        }
        // The kind is settled before the computed commission is stored. Afterwards a percentage
        // agent would carry both a percentage and an amount.
        ApplyAgentKindRule(a);
        a.amount = value;
    }
    return ok;
}

// ---- confirmation ----

QString LineArticleError(DataModule& dm, const QString& code, QString* kind) {
    // Only the article's kind is read: on a server every line stored asks for it.
    std::optional<QString> type;
    try {
        type = GetProduzPropria(dm, code.trimmed());
    } catch (const db::DbError& e) {
        // An article that cannot be read is not a missing one: the line is refused with the reason.
        return QStringLiteral("Lettura articolo non riuscita: ") + e.message();
    }
    if (!type) return QStringLiteral("Codice articolo inesistente !");
    // Handed over as read, without trimming, and only when the article exists; on an error the
    // caller's variable keeps its value.
    if (kind) *kind = *type;
    return {};
}

QString LineQuantityError(const Decimal& quantity) {
    // FDETS.QTA, FDORD.QTA and the like: NUMERIC(18,4).
    return NumberFitError(QStringLiteral("Quantita'"), quantity, NumberFormat::numeric(18, 4));
}

QString LineAmountError(const Decimal& amount) {
    // FDETS.IMPORTO, FDORD.IMPORTO and the like.
    return NumberFitError(QStringLiteral("Importo"), amount, lineAmountFormat());
}

// For an amount that could not be computed at all, where there is no value to hand to
// LineAmountError.
QString LineAmountTooBigError() {
    return NumberTooBigError(QStringLiteral("Importo"), lineAmountFormat());
}

// Both ends are allowed, 0 and 100. The range is tested first, so a negative discount gets the
// range message rather than one about digits.
QString LineDiscountError(int number, const Decimal& discount) {
    const QString caption = QStringLiteral("Sconto%1").arg(number);
    if (discount < Decimal(0) || discount > Decimal(100))
        return caption + QStringLiteral(" errato: deve essere tra 0 e 100 !");
    return NumberFitError(caption, discount, NumberFormat::numeric(18, 4));
}

// An invalid date counts as no date and passes. Whether a date is required is decided by
// confirmArticle.
QString LineDeliveryDateError(const QDate& date) {
    if (!date.isValid() || IsDocumentDate(date)) return {};
    return QStringLiteral("Data consegna errata !");
}

// Checks a finished line without dialogs or editor state and returns the first error. The article
// is looked up only for an article line with a code, so free article lines and descriptive ones
// need no search.
QString LineStoreError(DataModule& dm, const DocumentLine& line) {
    if (line.IsArticolo && !line.CodArt.trimmed().isEmpty())
        if (QString e = LineArticleError(dm, line.CodArt); !e.isEmpty()) return e;
    if (QString e = LineQuantityError(line.Qta); !e.isEmpty()) return e;
    if (QString e = LineAmountError(line.Importo); !e.isEmpty()) return e;
    const Decimal* discounts[] = {&line.Sconto1, &line.Sconto2, &line.Sconto3};
    for (int k = 0; k < 3; ++k)
        if (QString e = LineDiscountError(k + 1, *discounts[k]); !e.isEmpty()) return e;
    return LineDeliveryDateError(line.DataConsegna);
}

bool DocumentLineEditor::Confirm() {
    // Cleared first, so that after a refusal the focus does not still name a field from an earlier
    // step.
    focus = LineField::None;
    return articleMode ? confirmArticle() : confirmDescription();
}

// Tests the typed texts first, recomputes, then stores. Quantity, prices, discounts, amount and
// rate reach the record only after the last check; codes, counter-account and agents are written
// along the way, so a refused line may already hold those.
bool DocumentLineEditor::confirmArticle() {
    DocumentLine& l = line;
    l.IsArticolo = true;
    l.CodArt = l.CodArt.trimmed();
    l.DescArt = l.DescArt.trimmed();
    l.UnMisura = l.UnMisura.trimmed();
    auto fail = [this](const QString& message, LineField field) {
        Messages::warning(message);
        focus = field;
        return false;
    };

    // A line without a code behaves like an ordinary article: the quantity may be 0 only when the
    // article's kind is "D".
    QString kind = QStringLiteral("M");
    if (!l.CodArt.isEmpty()) {
        if (const QString e = LineArticleError(dm_, l.CodArt, &kind); !e.isEmpty())
            return fail(e, LineField::ArticleCode);
        kind = kind.trimmed();
    }
    if (l.ConDataConsegna) {
        const bool empty = !l.DataConsegna.isValid() || l.DataConsegna == BlankDate();
        // A quote and a purchase proposal may leave the delivery date open.
        const QString type = head_.typeCode.trimmed();
        if (empty && type != QLatin1String("PRV") && type != QLatin1String("PRA"))
            return fail(QStringLiteral("Data consegna errata !"), LineField::DeliveryDate);
        if (const QString e = LineDeliveryDateError(l.DataConsegna); !e.isEmpty())
            return fail(e, LineField::DeliveryDate);
    }
    if (l.DescArt.isEmpty()) return fail(QStringLiteral("Descrizione mancante !"), LineField::Description);
    QString unitDescription;
    if (l.UnMisura.isEmpty() || !codetables::GetDescrUnitaMisura(dm_, l.UnMisura, unitDescription))
        return fail(QStringLiteral("Unita' di misura errata o mancante !"), LineField::Unit);
    if (texts.qty.trimmed().isEmpty()) texts.qty = Zero;
    const auto q = parse(texts.qty);
    if (!q || (q->isZero() && kind != QLatin1String("D")))
        return fail(QStringLiteral("Quantita' errata !"), LineField::Quantity);
    if (const QString e = LineQuantityError(*q); !e.isEmpty()) return fail(e, LineField::Quantity);
    // An empty price or discount counts as zero, so the number checks further down do not refuse
    // it.
    for (QString* t : {&texts.price, &texts.d1, &texts.d2, &texts.d3})
        if (t->trimmed().isEmpty()) *t = Zero;

    if (agentsActive_ && !collectAgents()) return false;

    if (chargesVat_) {
        // The rate text is tested before CheckVatCode, which would take an unreadable rate for 0
        // and search the exempt codes.
        if (texts.vatRate.trimmed().isEmpty())
            return fail(QStringLiteral("Aliquota Iva richiesta !"), LineField::VatRate);
        if (!parse(texts.vatRate)) return fail(QStringLiteral("Aliquota Iva errata !"), LineField::VatRate);
        if (l.CodIva.trimmed().isEmpty())
            return fail(QStringLiteral("Codice Iva richiesto !"), LineField::VatCode);
        if (!CheckVatCode())
            return fail(QStringLiteral("Codice Iva non esistente per aliquota !"), LineField::VatCode);
    } else {
        // Without VAT on the document the code goes too, including the exempt one vatFromArticle
        // may have set.
        texts.vatRate = Zero;
        l.CodIva.clear();
        vatDescription.clear();
    }

    if (is(head_.type.CQ, "S")) {
        QString description;
        if (l.CodDifetto.trimmed().isEmpty())
            return fail(QStringLiteral("Codice Difetto Mancante !"), LineField::DefectCode);
        if (!codetables::GetDescrDifetto(dm_, l.CodDifetto.trimmed(), description))
            return fail(QStringLiteral("Codice difetto inesistente !"), LineField::DefectCode);
        l.CodDifetto = l.CodDifetto.trimmed();
        l.DescDifetto = description.trimmed();
    }

    if (hasPrices()) {
        const auto price = parse(texts.price);
        if (!price) {
            focus = LineField::Price;
            return false;
        }
        if (price->isZero()) {
            if (supplierType() && is(head_.type.ORDINE, "S"))
                return fail(QStringLiteral("Ordine a fornitore, prezzo richiesto !"), LineField::Price);
            // A zero price is allowed once the user agrees, except on a supplier order, which is
            // refused just above.
            if (!Messages::confirm(QStringLiteral("Prezzo a 0, conferma  ?"))) {
                focus = LineField::Price;
                return false;
            }
        }
        if (counterActive_) {
            bool ok = false;
            const qint64 account = texts.counterAccount.trimmed().toLongLong(&ok);
            if (!ok)
                return fail(QStringLiteral("Errore in conversione Contropartita"), LineField::CounterAccount);
            // Account 0 is an error only when the line has a price; a free line may go without
            // one.
            if (account == 0 && !price->isZero())
                return fail(QStringLiteral("Contropartita non settata"), LineField::CounterAccount);
            l.Contropartita = account;
        }
        if (!parse(texts.d1)) return fail(QStringLiteral("Sconto1 errato !"), LineField::Discount1);
        if (!parse(texts.d2)) return fail(QStringLiteral("Sconto2 errato !"), LineField::Discount2);
        if (!parse(texts.d3)) return fail(QStringLiteral("Sconto3 errato !"), LineField::Discount3);
        // Uses the amount left by the last Recompute. A price of 10 with a discount of 100 gives 0
        // and is refused, as is an amount so small that it rounds to 0.
        if (numbers.amount.isZero() && !price->isZero())
            return fail(QStringLiteral("Importo errato !"), LineField::Amount);
    } else {
        const auto price = parse(texts.price);
        if (price && !price->isZero() &&
            !Messages::confirm(QStringLiteral("Attenzione documento codificato senza prezzi !!\r\n"
                                              "I  prezzi  verranno  comunque  forzati  a  0 !!"))) {
            focus = LineField::Price;
            return false;
        }
        // Prices, discounts and amount are emptied on a document without prices, after the user
        // has agreed if a price was typed.
        texts.price = texts.d1 = texts.d2 = texts.d3 = Zero;
        setAmount(Decimal(0));
    }
    // A number with more decimals than its column keeps is refused, never cut by the save.
    const struct {
        // A reference, so the check sees the zeros written above. It has to run before Recompute,
        // which may replace the price text with a rounded one.
        const QString& text;
        const char* caption;
        int decimals;
        LineField field;
    } kept[] = {{texts.qty, "Quantita'", 4, LineField::Quantity},
                {texts.price, "Listino netto", 6, LineField::Price},
                {texts.d1, "Sconto1", 4, LineField::Discount1},
                {texts.d2, "Sconto2", 4, LineField::Discount2},
                {texts.d3, "Sconto3", 4, LineField::Discount3},
                {texts.vatRate, "Aliquota Iva", 4, LineField::VatRate}};
    for (const auto& k : kept) {
        const TypedNumber n =
            ReadTypedNumber(QString::fromLatin1(k.caption), k.text, NumberFormat::numeric(18, k.decimals));
        if (!n.ok()) return fail(n.error, k.field);
    }
    // Brings the numbers up to date with the texts, some of which were changed above. What is
    // stored below comes from here, not from an earlier calculation.
    if (!Recompute()) return false;
    const std::pair<const Decimal*, LineField> discounts[] = {{&numbers.d1, LineField::Discount1},
                                                              {&numbers.d2, LineField::Discount2},
                                                              {&numbers.d3, LineField::Discount3}};
    for (int k = 0; k < 3; ++k)
        if (const QString e = LineDiscountError(k + 1, *discounts[k].first); !e.isEmpty())
            return fail(e, discounts[k].second);
    // The amount is calculated, so the user is sent to the quantity, a field that can be
    // corrected.
    if (const QString e = LineAmountError(numbers.amount); !e.isEmpty()) return fail(e, LineField::Quantity);

    l.Qta = numbers.qty;
    l.ListNetto = numbers.price;
    l.Sconto1 = numbers.d1, l.Sconto2 = numbers.d2, l.Sconto3 = numbers.d3;
    l.Importo = numbers.amount;
    l.Iva = numbers.vatRate;
    // The commissions follow the recomputed amount.
    if (agentsActive_)
        for (int k = 0; k < 3; ++k)
            if (l.Agenti[k].number != 0) l.Agenti[k].amount = Commission(k);
    return true;
}

// Keeps the full text in DescrEstesa and a shortened one in DescArt. Figures, unit and VAT code
// are cleared, so whatever was typed before the mode changed adds nothing to the document.
bool DocumentLineEditor::confirmDescription() {
    if (descriptionMemo.trimmed().isEmpty()) {
        Messages::warning(QStringLiteral("Descrizione mancante !"));
        focus = LineField::Memo;
        return false;
    }
    DocumentLine& l = line;
    l.IsArticolo = false;
    l.CodArt.clear();
    l.DescrEstesa = descriptionMemo;
    l.DescArt = DescriptiveLineDescription(descriptionMemo);
    l.Qta = l.Sconto1 = l.Sconto2 = l.Sconto3 = l.Iva = l.Importo = l.ListNetto = Decimal(0);
    l.UnMisura.clear();
    l.CodIva.clear();
    return true;
}

// ConDataConsegna is off, so confirmArticle skips the delivery date until the caller turns it on.
DocumentLine BlankArticleLine(const QString& priceClass) {
    DocumentLine l;
    l.IsArticolo = true;
    l.ConDataConsegna = false;
    l.ClassePrezzo = priceClass;
    ClearLineAgents(l.Agenti);
    return l;
}

} // namespace quarvo
