/*
 * Lets the operator pick mail recipients among the web users and passes them to the compose form.
 * The grid lists the users, all or those of one role, and the chosen rows go through addRow into
 * recipientList. That list is the only record of the choice, so reloading the grid with another
 * role leaves it as it is, and recipients can be gathered from several roles in turn. composeMail
 * reads the addresses back from its items.
 */
#include "webimport/forms/WebMailRecipientsForm.h"

#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "output/forms/MailComposeForm.h"
#include "output/mail/MailSending.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quarvo::webimport {

namespace {

// A role code and the name shown for it; codes are compared whole, not bit by bit.
struct Role {
    int value;
    const char* name;
};
// The same pairs stand in the CASE of kUsersSql and must be changed together. 160 is 128 + 32 and
// has its own name, while 96 (64 + 32) is not listed and shows as "***".
const Role kRoles[] = {
    {32, "INCARICATO"}, {64, "AFFILIATO"}, {128, "COORDINATORE"}, {160, "INC/COORD"}, {224, "AFF/COORD"}};

// A natural person by surname and name (NULL when either is), anyone else by company name.
const QString kUsersSql =
    S("select UM_UTENTI.*, "
      "case when US_PERSONA_FISICA = 'S' then upper(US_COGNOME) || ' ' || upper(US_NOME) "
      "else upper(US_RAGIONE_SOCIALE) end as DCLIFFOR, "
      "case US_RUOLI when 32 then 'INCARICATO' when 64 then 'AFFILIATO' when 128 then 'COORDINATORE' "
      "when 160 then 'INC/COORD' when 224 then 'AFF/COORD' else '***' end as DRUOLO "
      "from UM_UTENTI where 1=1 ");

RecordListConfig recipientsConfig() {
    RecordListConfig c;
    c.objectName = S("TFFMAILSD");
    c.caption = S("Invio e-mail");
    c.table = S("UM_UTENTI");
    c.sql = {kUsersSql, {}};
    c.columns = {{S("ID"), S("ID"), 60},           {S("DCLIFFOR"), S("Nominativo"), 220},
                 {S("US_ZIPCODE"), S("Cap"), 60},  {S("US_CITTA"), S("Citta"), 140},
                 {S("US_PROVINCIA"), S("PR"), 40}, {S("DRUOLO"), S("Ruolo"), 100},
                 {S("US_EMAIL"), S("e-mail"), 220}};
    // Configured as columns but not shown; the field name serves as the caption.
    for (const char* hidden :
         {"US_PERSONA_FISICA", "US_NOME", "US_COGNOME", "US_SESSO", "US_RAGIONE_SOCIALE", "ID_NAZIONE",
          "ID_LINGUA", "US_RUOLI", "ID_SPONSOR", "US_ATTIVO", "US_UTENTE_ID"}) {
        GridColumn g{S(hidden), S(hidden), 80};
        g.visible = false;
        c.columns.push_back(g);
    }
    c.keyColumns = {S("ID")};
    c.defaultSortColumn = S("ID");
    c.hidesUnusedButtons = true;
    c.doubleClickPicks = false;
    // The cast holds because this configuration is given only to the constructor of
    // WebMailRecipientsForm. The form arrives as an argument since it does not exist yet when the
    // configuration is built.
    c.activated = [](RecordListForm& list) { static_cast<WebMailRecipientsForm&>(list).addCurrent(); };
    return c;
}

} // namespace

// Gives the same text as the DRUOLO column of the query, "***" included for a code not in the
// table.
QString WebUserRoleName(int roles) {
    for (const Role& r : kRoles)
        if (r.value == roles) return S(r.name);
    return S("***");
}

WebMailRecipientsForm::WebMailRecipientsForm(QWidget* parent)
    : RecordListForm(recipientsConfig(), nullptr, parent) {
    // The choice of the users listed, over the list.
    auto* head = new QHBoxLayout(headPanel());
    head->setContentsMargins(0, 0, 0, 0);
    auto* kind = new QGroupBox(S("Tipo selezione"), headPanel());
    auto* kindLayout = new QHBoxLayout(kind);
    allButton = new QRadioButton(S("Tutti"), kind);
    allButton->setObjectName(S("RBTutti"));
    roleButton = new QRadioButton(S("Per ruolo"), kind);
    roleButton->setObjectName(S("RBRuoli"));
    kindLayout->addWidget(allButton);
    kindLayout->addWidget(roleButton);
    head->addWidget(kind);
    auto* roles = new QGroupBox(S(" Ruoli "), headPanel());
    auto* rolesLayout = new QHBoxLayout(roles);
    roleBox = new QComboBox(roles);
    roleBox->setObjectName(S("CBRuoli"));
    for (const Role& r : kRoles)
        roleBox->addItem(S(r.name), r.value);
    rolesLayout->addWidget(roleBox);
    head->addWidget(roles);
    auto* selectAll = NewBarButton(headPanel(), S("bbSeleziona"), S("Seleziona tutti"));
    auto* deselectAll = NewBarButton(headPanel(), S("bbDeseleziona"), S("Deseleziona tutti"));
    head->addWidget(selectAll);
    head->addWidget(deselectAll);
    head->addStretch(1);
    headPanel()->setVisible(true);
    allButton->setChecked(true);
    roleBox->setEnabled(false);

    // The recipients beside the list.
    auto* side = new QVBoxLayout(sidePanel());
    side->setContentsMargins(0, 0, 0, 0);
    auto* moves = new QHBoxLayout;
    auto* add = NewBarButton(sidePanel(), S("BBInsInDest"), S(">"));
    auto* remove = NewBarButton(sidePanel(), S("bbDelInDest"), S("<"));
    moves->addWidget(add);
    moves->addWidget(remove);
    side->addLayout(moves);
    side->addWidget(new QLabel(S("Destinatari"), sidePanel()));
    recipientList = new QListWidget(sidePanel());
    recipientList->setObjectName(S("recipientList"));
    recipientList->setMinimumWidth(260);
    side->addWidget(recipientList, 1);
    auto* compose = NewBarButton(sidePanel(), S("composeButton"), S("&Scrivi e-mail"));
    side->addWidget(compose);
    sidePanel()->setVisible(true);

    // Connected only after the combo box is filled and "Tutti" is checked, so building the form
    // sets off no reload. One radio button is enough: the two exclude each other, so this one
    // toggles at each change of choice.
    connect(allButton, &QRadioButton::toggled, this, [this] { applyRoleChoice(); });
    connect(roleBox, &QComboBox::currentIndexChanged, this, [this] { applyRoleChoice(); });
    connect(selectAll, &QPushButton::clicked, this, &WebMailRecipientsForm::addAll);
    connect(deselectAll, &QPushButton::clicked, this, &WebMailRecipientsForm::removeAll);
    connect(add, &QPushButton::clicked, this, &WebMailRecipientsForm::addCurrent);
    connect(remove, &QPushButton::clicked, this, &WebMailRecipientsForm::removeSelected);
    connect(compose, &QPushButton::clicked, this, &WebMailRecipientsForm::composeMail);
}

void WebMailRecipientsForm::applyRoleChoice() {
    roleBox->setEnabled(roleButton->isChecked());
    // Starts from the base query each time, so that conditions do not pile up. Its "where 1=1"
    // lets the role condition be appended with a plain "and".
    db::SqlFragment q{kUsersSql, {}};
    // An exact match: AFF/COORD lists the users with code 224, not those with 64 or 128 alone.
    if (roleButton->isChecked()) q.add(S(" and US_RUOLI = ? "), {roleBox->currentData().toInt()});
    setQuery(q);
    loadList();
}

// The one way into the recipient list. A row without an address is passed over in silence, and an
// address already there is not added twice: of two users who share one, the first added stays. The
// comparison is case-sensitive.
void WebMailRecipientsForm::addRow(const db::Row& row) {
    const QString address = row.text(S("US_EMAIL")).trimmed();
    if (address.isEmpty()) return;
    for (int i = 0; i < recipientList->count(); ++i)
        if (recipientList->item(i)->data(Qt::UserRole).toString() == address) return;
    const QString name = row.text(S("DCLIFFOR")).trimmed();
    // A user without a name appears as the bare address.
    auto* item = new QListWidgetItem(name.isEmpty() ? address : name + S(" <") + address + S(">"));
    // The address is kept apart from the visible text; the duplicate check and recipients() read
    // this value.
    item->setData(Qt::UserRole, address);
    recipientList->addItem(item);
}

void WebMailRecipientsForm::addCurrent() {
    if (const db::Row* row = currentRecord()) {
        // A single choice without an address gets a warning, whereas addAll skips such users
        // quietly.
        if (row->text(S("US_EMAIL")).trimmed().isEmpty())
            Messages::warning(S("L'utente %1 non ha un indirizzo e-mail.").arg(row->text(S("ID"))));
        else
            addRow(*row);
    }
}

void WebMailRecipientsForm::addAll() {
    QueryTableModel* model = grid()->model();
    // The loop below sees only the rows already loaded, so the rest must be fetched first.
    model->fetchAll();
    // Takes the rows of the present role choice and adds them to the recipients already there.
    for (int r = 0; r < model->rowCountLoaded(); ++r)
        addRow(model->row(r));
}

void WebMailRecipientsForm::removeSelected() {
    // Deleting an item also takes it out of the list; with no current item this deletes null,
    // which does nothing.
    delete recipientList->currentItem();
}

void WebMailRecipientsForm::removeAll() {
    recipientList->clear();
}

// Gives the bare addresses in the order of the list, without the names.
QStringList WebMailRecipientsForm::recipients() const {
    QStringList out;
    for (int i = 0; i < recipientList->count(); ++i)
        out << recipientList->item(i)->data(Qt::UserRole).toString();
    return out;
}

void WebMailRecipientsForm::composeMail() {
    if (recipientList->count() == 0) {
        Messages::warning(S("Nessun destinatario scelto: portare gli utenti nei destinatari con \">\"."));
        return;
    }
    mail::MailRecord record;
    // The addresses go into a single text, separated by a comma and a blank.
    record.recipients = recipients().join(S(", "));
    MailComposeForm form(this);
    form.EditAndSend(record);
}

void ShowWebMailRecipients(QWidget* parent) {
    WebMailRecipientsForm form(parent);
    // Adds the maximized flag and keeps the other window states.
    form.setWindowState(form.windowState() | Qt::WindowMaximized);
    form.exec();
}

} // namespace quarvo::webimport
