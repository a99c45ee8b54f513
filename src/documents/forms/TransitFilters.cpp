/*
 * Builds and drives the filter panel of the goods-in-transit lists, as free functions over a plain
 * struct of widget pointers. A form calls NewTransitFilters once, connects the widgets' signals
 * itself and then hands the struct back to the other functions. The widgets hold the state:
 * FilteredParty and EnterTransitLoads read the radio buttons and the party text at the moment of
 * the call, so no second copy has to be kept in step. The kind set at creation decides captions,
 * lookup and name search.
 */
#include "documents/forms/TransitFilters.h"

#include "app/data/DocumentTypes.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/dialogs/DateDialog.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "documents/forms/DocumentEditorParts.h"
#include "documents/forms/LoadingDocumentEditor.h"
#include "partners/PartnerLookups.h"
#include "partners/forms/PartnerList.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quarvo {

// The struct owns nothing. The widgets are children of form or of the group box, and column adopts
// the top row when it is inserted, so copies of the struct stay usable as long as the form lives.
TransitFilters NewTransitFilters(QWidget* form, QVBoxLayout* column, TransitFilters::Party kind,
                                 const QString& dateCaption) {
    TransitFilters f;
    f.kind = kind;
    const bool customer = kind == TransitFilters::Party::Customer;
    f.top = new QHBoxLayout;
    auto* side = new QGroupBox(form);
    auto* sl = new QVBoxLayout(side);
    f.byParty =
        new QRadioButton(customer ? QStringLiteral("Per Cliente") : QStringLiteral("Per Fornitore"), side);
    f.byParty->setObjectName(QStringLiteral("RbCliente"));
    f.all = new QRadioButton(QStringLiteral("Tutti"), side);
    f.all->setObjectName(QStringLiteral("RbTutti"));
    sl->addWidget(f.byParty);
    sl->addWidget(f.all);
    f.top->addWidget(side);
    auto* filters = new QGridLayout;
    f.party = new QLineEdit(form);
    f.party->setObjectName(QStringLiteral("cxCliente"));
    f.party->setMaxLength(15);
    // The form must pass this field's events on to PartyFieldEvent from its own eventFilter, or F2
    // and the hint do nothing.
    f.party->installEventFilter(form);
    f.partyButton = new QPushButton(QStringLiteral("..."), form);
    f.partyButton->setObjectName(QStringLiteral("cxClienteButton"));
    // Clicking the button leaves the focus in the party field, so a half-typed code does not fire
    // editingFinished just before the lookup opens.
    f.partyButton->setFocusPolicy(Qt::NoFocus);
    f.partyName = NewDisplayEdit(form, QStringLiteral("cxTextEdit2"));
    auto* partyBox = new QHBoxLayout;
    partyBox->addWidget(f.party);
    partyBox->addWidget(f.partyButton);
    partyBox->addWidget(f.partyName, 1);
    filters->addWidget(new QLabel(customer ? QStringLiteral("Cliente") : QStringLiteral("Fornitore"), form),
                       0, 0);
    filters->addLayout(partyBox, 0, 1, 1, 3);
    f.from = new DateEdit(form);
    f.from->setObjectName(QStringLiteral("cxData"));
    f.to = new DateEdit(form);
    f.to->setObjectName(QStringLiteral("cxDataTo"));
    f.from->installEventFilter(form);
    f.to->installEventFilter(form);
    filters->addWidget(new QLabel(QStringLiteral("Da ") + dateCaption, form), 1, 0);
    filters->addWidget(f.from, 1, 1);
    filters->addWidget(new QLabel(QStringLiteral("  a ") + dateCaption, form), 1, 2);
    filters->addWidget(f.to, 1, 3);
    f.show = NewBarButton(form, QStringLiteral("cxButton1"), QStringLiteral("&Visualizza"));
    filters->addWidget(f.show, 2, 1);
    f.top->addLayout(filters, 1);
    column->insertLayout(0, f.top);
    f.status = new QLabel(form);
    f.status->setObjectName(QStringLiteral("StatusBar1"));
    column->addWidget(f.status);
    return f;
}

void ResetTransitFilters(const TransitFilters& f) {
    // setChecked does not emit clicked, so a form connected to that signal is not called from
    // here; SetPartyFilter has to follow explicitly.
    f.all->setChecked(true);
    SetPartyFilter(f, false);
    f.from->setDate(Clock::today());
    f.to->setDate(Clock::today());
}

void SetPartyFilter(const TransitFilters& f, bool on) {
    f.party->setEnabled(on);
    f.partyButton->setEnabled(on);
    if (!on) {
        f.party->clear();
        f.partyName->clear();
    }
    // Must come after setEnabled: Qt gives no focus to a disabled widget.
    if (on) f.party->setFocus();
}

void PickParty(const TransitFilters& f, QWidget* parent) {
    const auto c =
        f.kind == TransitFilters::Party::Customer ? SelectCliente(parent) : SelectFornitore(parent);
    if (!c) return;
    f.party->setText(c->code.trimmed());
    // setText does not emit editingFinished, so the name is filled here and not left to
    // ShowPartyName.
    f.partyName->setText(c->name.trimmed());
}

void ShowPartyName(const TransitFilters& f, DataModule& dm) {
    QString code = f.party->text().trimmed();
    // Cleared before the search, so that a blank code leaves no name of an earlier party behind.
    f.partyName->clear();
    if (code.isEmpty()) return;
    const auto name = f.kind == TransitFilters::Party::Customer ? customers::GetRagioneSociale(dm, code)
                                                                : suppliers::GetRagioneSociale(dm, code);
    f.partyName->setText(name ? name->trimmed() : QStringLiteral("--INESISTENTE---"));
}

std::optional<QString> FilteredParty(const TransitFilters& f) {
    // An empty string and nullopt differ: "Tutti" gives "" and the list goes on for all, " 12 "
    // under the party filter gives "12", and blanks give nullopt, on which the caller must stop.
    if (!f.byParty->isChecked()) return QString();
    const QString code = f.party->text().trimmed();
    if (!code.isEmpty()) return code;
    Messages::error(QStringLiteral(" Cliente Richiesto"));
    f.party->setFocus();
    return std::nullopt;
}

bool EnterTransitLoads(DataModule& dm, const QString& tipo, const QString& dateCaption,
                       const TransitFilters& f, QWidget* parent) {
    // The type is looked up first, so a missing one ends the entry before the user is asked for a
    // date.
    const auto type = GetTipoDoc(dm, tipo);
    if (!type) {
        Messages::error(QStringLiteral("FATAL: TipoDoc: ") + tipo + QStringLiteral(" non ritrovato !"));
        return false;
    }
    const auto date = DateDialog::AskDate(dateCaption, Clock::today());
    if (!date) return false;
    if (f.all->isChecked()) {
        // The work is in the condition: each call opens one new document, and the first false ends
        // the loop.
        while (LoadingDocumentEditor::NewDocumentOfDate(*type, *date, parent)) {
        }
    } else {
        (void)LoadingDocumentEditor::NewPartyDocument(f.party->text().trimmed(),
                                                      f.partyName->text().trimmed(), *date, *type, parent);
    }
    // Also true when no load was confirmed, so the caller reloads its list in that case too.
    return true;
}

// Focus events only change the hint and return false, so the field still handles them itself. The
// cast to QKeyEvent is valid only behind the KeyPress test to its left.
bool PartyFieldEvent(QEvent* event, QLabel* status, const std::function<void()>& pick) {
    if (event->type() == QEvent::FocusIn) status->setText(QStringLiteral(">>>>>F2=LISTA"));
    if (event->type() == QEvent::FocusOut) status->clear();
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        pick();
        return true;
    }
    return false;
}

} // namespace quarvo
