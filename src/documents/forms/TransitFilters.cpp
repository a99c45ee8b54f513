#include "documents/forms/TransitFilters.h"

#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/DialogParts.h"
#include "documents/forms/DocumentEditorParts.h"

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

TransitFilters NewTransitFilters(QWidget* form, const QString& byPartyCaption, const QString& partyCaption,
                                 const QString& dateCaption) {
    TransitFilters f;
    f.top = new QHBoxLayout;
    auto* side = new QGroupBox(form);
    auto* sl = new QVBoxLayout(side);
    f.byParty = new QRadioButton(byPartyCaption, side);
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
    f.party->installEventFilter(form);
    f.partyButton = new QPushButton(QStringLiteral("..."), form);
    f.partyButton->setObjectName(QStringLiteral("cxClienteButton"));
    f.partyButton->setFocusPolicy(Qt::NoFocus);
    f.partyName = NewDisplayEdit(form, QStringLiteral("cxTextEdit2"));
    auto* partyBox = new QHBoxLayout;
    partyBox->addWidget(f.party);
    partyBox->addWidget(f.partyButton);
    partyBox->addWidget(f.partyName, 1);
    filters->addWidget(new QLabel(partyCaption, form), 0, 0);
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
    return f;
}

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
