/*
 * Lays out a one-line foot of labels and refreshes it from whichever row the list passes in. The
 * labels are children of the panel, so the struct holds plain pointers, can be copied freely and
 * is valid only while the panel lives. Refreshing a row rewrites the party, payment and protocol;
 * the sums are left to the code that holds the struct.
 */
#include "accounting/forms/PartyRowFoot.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/FormErrors.h"
#include "app/util/Literal.h"
#include "partners/PartnerLookups.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace quarvo {

namespace {

QLabel* named(QWidget* panel, const char* name, const QString& text = QString()) {
    auto* label = new QLabel(text, panel);
    label->setObjectName(S(name));
    return label;
}

} // namespace

PartyRowFoot PartyRowFoot::build(QWidget* panel, bool captioned, bool credits) {
    PartyRowFoot f;
    // The layout installs itself on the panel, which must not have one already.
    auto* foot = new QHBoxLayout(panel);
    foot->setContentsMargins(0, 0, 0, 0);
    f.partyLabel = named(panel, "partyLabel", S("Cliente"));
    f.party = named(panel, "partyName");
    f.payment = named(panel, "paymentLabel");
    f.protocol = named(panel, "protocolLabel");
    // Without credits this pointer stays null, so test it before writing a sum.
    if (credits) f.sumAttivo = named(panel, "sumAttivo");
    f.sumPassivo = named(panel, "sumPassivo");
    foot->addWidget(f.partyLabel);
    foot->addWidget(f.party, 1);
    if (captioned) foot->addWidget(new QLabel(S("Pagamento"), panel));
    foot->addWidget(f.payment);
    if (captioned) foot->addWidget(new QLabel(S("Protocollo"), panel));
    foot->addWidget(f.protocol);
    if (credits) {
        foot->addWidget(new QLabel(S("Imp.Att"), panel));
        foot->addWidget(f.sumAttivo);
    }
    foot->addWidget(new QLabel(S("Imp.Pass"), panel));
    foot->addWidget(f.sumPassivo);
    panel->setVisible(true);
    return f;
}

// With no row the caption keeps its last wording, and the sums are not touched.
void PartyRowFoot::showRow(const db::Row* r, const char* paymentColumn) {
    if (!r) {
        party->clear();
        payment->clear();
        protocol->clear();
        return;
    }
    const QString cliente = r->text(S("C_CLIENTE")).trimmed();
    // The customer column wins when filled. With C_CLIENTE blank and C_FORNITORE "F12 ", the row
    // is a supplier's and the code shown is "F12".
    const bool customer = !cliente.isEmpty();
    const QString code = customer ? cliente : r->text(S("C_FORNITORE")).trimmed();
    partyLabel->setText(customer ? S("Cliente") : S("Fornitore"));
    // The lookup empties a code it does not find; the row's code is shown all the same.
    QString lookup = code;
    const QString name = code.isEmpty() ? QString()
                         : customer     ? customers::GetRagioneSociale(DM1(), lookup).value_or(QString())
                                        : suppliers::GetRagioneSociale(DM1(), lookup).value_or(QString());
    party->setText(code + S("  ") + name.trimmed());
    payment->setText(r->text(S(paymentColumn)).trimmed());
    protocol->setText(r->text(S("N_PROTOCOLLO")).trimmed());
}

QPushButton* TotalsButton(QWidget* parent, const char* caption, std::function<void(bool general)> totals) {
    auto* button = new QPushButton(S(caption), parent);
    button->setObjectName(S("totalsButton"));
    // Otherwise Enter in a dialog could open this menu.
    button->setAutoDefault(false);
    auto* menu = new QMenu(button);
    // Each action keeps its own copy of the flag and of the callback, because it fires long after
    // this function has returned.
    for (const bool general : {true, false})
        menu->addAction(general ? S("Totali Generali") : S("Totali Periodici"), button,
                        [totals, general] { RunGuarded([&] { totals(general); }); })
            ->setObjectName(general ? S("generalTotalsAction") : S("periodTotalsAction"));
    button->setMenu(menu);
    return button;
}

} // namespace quarvo
