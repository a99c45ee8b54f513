/*
 * Lists the outgoing mail connections, edits them in a panel and, in selection mode, returns the
 * name of one. rows_ and the grid are filled together by reload() and share their indexes, so
 * current() can turn the grid row into a record. mode_ decides what is enabled: startNew() and
 * startEdit() open the panel, and post() or cancelEdit() returns to browsing. post() checks the
 * edited record, saves it, then looks after the password in the workstation's store, and only then
 * reloads. The dialog refuses to close while an edit is open.
 */
#include "output/forms/MailServerList.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/util/Messages.h"
#include "output/mail/MailPasswords.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quarvo {

namespace {

QLineEdit* newEdit(QWidget* parent, const char* name, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    return e;
}

QPushButton* newButtonIn(QWidget* parent, QBoxLayout* bar, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    bar->addWidget(b);
    return b;
}

} // namespace

MailServerList::MailServerList(bool selecting, QWidget* parent) : QDialog(parent), selecting_(selecting) {
    setObjectName(QStringLiteral("frmFpops"));
    setWindowTitle(QStringLiteral("Mail Servers per posta in uscita."));
    auto* layout = new QVBoxLayout(this);

    grid = new QTableWidget(this);
    grid->setObjectName(QStringLiteral("serversGrid"));
    grid->setColumnCount(3);
    grid->setHorizontalHeaderLabels({QStringLiteral("Nome Connessione"), QStringLiteral("E-mail"),
                                     QStringLiteral("Server posta in uscita")});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid);

    editPanel = new QGroupBox(this);
    editPanel->setObjectName(QStringLiteral("editPanel"));
    auto* form = new QFormLayout(editPanel);
    nameEdit = newEdit(editPanel, "nameEdit", 40);
    userEdit = newEdit(editPanel, "userEdit", 80);
    passwordEdit = newEdit(editPanel, "passwordEdit", 80);
    // Masks what is typed; fillEdits() never puts a stored password here, so the field holds only
    // a newly typed one.
    passwordEdit->setEchoMode(QLineEdit::Password);
    inServerEdit = newEdit(editPanel, "inServerEdit", 80);
    outServerEdit = newEdit(editPanel, "outServerEdit", 80);
    useProxyCheck = new QCheckBox(QStringLiteral("Usa proxy"), editPanel);
    useProxyCheck->setObjectName(QStringLiteral("useProxyCheck"));
    proxyNameEdit = newEdit(editPanel, "proxyNameEdit", 80);
    proxyPortSpin = new QSpinBox(editPanel);
    proxyPortSpin->setObjectName(QStringLiteral("proxyPortSpin"));
    // The spin box also limits values set from code: a stored port of 70000 would be shown, and
    // saved again, as 65535.
    proxyPortSpin->setRange(0, 65535);
    emailEdit = newEdit(editPanel, "emailEdit", 80);
    form->addRow(QStringLiteral("Nome Connessione"), nameEdit);
    form->addRow(QStringLiteral("Nome utente"), userEdit);
    form->addRow(QStringLiteral("Password"), passwordEdit);
    form->addRow(QStringLiteral("Server posta in arrivo"), inServerEdit);
    form->addRow(QStringLiteral("Server posta in uscita"), outServerEdit);
    form->addRow(QString(), useProxyCheck);
    form->addRow(QStringLiteral("Proxy"), proxyNameEdit);
    form->addRow(QStringLiteral("Porta proxy"), proxyPortSpin);
    form->addRow(QStringLiteral("Indirizzo E-MAIL presso il provider"), emailEdit);
    auto* editBar = new QHBoxLayout;
    okButton = newButtonIn(editPanel, editBar, "okButton", QStringLiteral("Ok"));
    cancelButton = newButtonIn(editPanel, editBar, "cancelButton", QStringLiteral("Annulla"));
    form->addRow(editBar);
    layout->addWidget(editPanel);

    auto* bar = new QHBoxLayout;
    newButton = newButtonIn(this, bar, "newButton", QStringLiteral("Nuovo"));
    editButton = newButtonIn(this, bar, "editButton", QStringLiteral("Modifica"));
    selectButton = newButtonIn(this, bar, "selectButton", QStringLiteral("Seleziona"));
    bar->addStretch();
    closeButton = newButtonIn(this, bar, "closeButton", QStringLiteral("Fine lavoro"));
    layout->addLayout(bar);
    selectButton->setVisible(selecting_);

    connect(newButton, &QPushButton::clicked, this, &MailServerList::startNew);
    connect(editButton, &QPushButton::clicked, this, &MailServerList::startEdit);
    connect(okButton, &QPushButton::clicked, this, &MailServerList::post);
    connect(cancelButton, &QPushButton::clicked, this, &MailServerList::cancelEdit);
    connect(selectButton, &QPushButton::clicked, this, &MailServerList::select);
    // close() goes through closeEvent(), so this button is refused during an edit just like the
    // window's own close box.
    connect(closeButton, &QPushButton::clicked, this, &MailServerList::close);
    // A double click chooses a row only when the list was opened for selection; in maintenance it
    // does nothing.
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] {
        if (selecting_ && mode_ == Mode::Browsing) select();
    });

    // The rows must be read before setMode(), which enables "Modifica" only when there is at least
    // one.
    reload(QString());
    setMode(Mode::Browsing);
}

// Reads the connections again and selects the one named `positionOn`, or the first when the name
// is empty or not found. Names are compared trimmed, so `positionOn` must be trimmed too. A
// database error is shown and leaves an empty list. Pointers obtained from current() are no longer
// valid after this call.
void MailServerList::reload(const QString& positionOn) {
    try {
        rows_ = mail::ListMailServers(DM1());
    } catch (const db::DbError& e) {
        rows_.clear();
        Messages::error(e.message());
    }
    grid->setRowCount(static_cast<int>(rows_.size()));
    // -1 stands for an empty list, in which no row can be selected.
    int at = rows_.empty() ? -1 : 0;
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const mail::MailServer& s = rows_[static_cast<size_t>(i)];
        grid->setItem(i, 0, new QTableWidgetItem(s.FP_CONNESSIONE.trimmed()));
        grid->setItem(i, 1, new QTableWidgetItem(s.FP_EMAIL.trimmed()));
        grid->setItem(i, 2, new QTableWidgetItem(s.FP_OUTSERVER.trimmed()));
        if (!positionOn.isEmpty() && s.FP_CONNESSIONE.trimmed() == positionOn) at = i;
    }
    if (at >= 0) grid->selectRow(at);
}

// Returns a pointer into rows_, or null when no row is current. It relies on the grid keeping the
// order of rows_; sorting the grid on its own would make it return the wrong connection.
const mail::MailServer* MailServerList::current() const {
    const int row = grid->currentRow();
    if (row < 0 || row >= static_cast<int>(rows_.size())) return nullptr;
    return &rows_[static_cast<size_t>(row)];
}

// Switches between the list and the edit panel: the grid and its buttons work only while browsing.
// The name identifies the connection, so it can be typed for a new one but not changed on an
// existing one.
void MailServerList::setMode(Mode mode) {
    mode_ = mode;
    const bool browsing = mode == Mode::Browsing;
    editPanel->setVisible(!browsing);
    newButton->setEnabled(browsing);
    editButton->setEnabled(browsing && !rows_.empty());
    selectButton->setEnabled(browsing);
    grid->setEnabled(browsing);
    nameEdit->setReadOnly(mode == Mode::Editing);
}

void MailServerList::fillEdits(const mail::MailServer& s) {
    nameEdit->setText(s.FP_CONNESSIONE);
    userEdit->setText(s.FP_USERNAME.trimmed());
    // The password stays in this workstation's secret store: an empty field keeps it.
    passwordEdit->clear();
    // The hint tells the user that a password exists without showing it, whether it comes with the
    // record or from the local store. A blank name, as on a new connection, has none to keep.
    const bool kept =
        !s.FP_CONNESSIONE.trimmed().isEmpty() && (!s.FP_PWD.isEmpty() || mail::HasStoredMailPassword(s));
    passwordEdit->setPlaceholderText(kept ? QStringLiteral("(invariata)") : QString());
    inServerEdit->setText(s.FP_INSERVER.trimmed());
    outServerEdit->setText(s.FP_OUTSERVER.trimmed());
    useProxyCheck->setChecked(s.FP_USEPROXY != 0);
    proxyNameEdit->setText(s.FP_PROXYNAME.trimmed());
    proxyPortSpin->setValue(s.FP_PROXYPORT);
    emailEdit->setText(s.FP_EMAIL.trimmed());
}

// When editing, starts from the listed record, so whatever the fields don't overwrite keeps its
// value; this is how an empty password field leaves FP_PWD as it was. A new connection starts from
// a default record instead.
mail::MailServer MailServerList::editedServer() const {
    mail::MailServer s;
    if (mode_ == Mode::Editing && current()) s = *current();
    s.FP_CONNESSIONE = nameEdit->text();
    s.FP_USERNAME = userEdit->text();
    if (!passwordEdit->text().isEmpty()) s.FP_PWD = passwordEdit->text();
    s.FP_INSERVER = inServerEdit->text();
    s.FP_OUTSERVER = outServerEdit->text();
    s.FP_USEPROXY = useProxyCheck->isChecked() ? 1 : 0;
    s.FP_PROXYNAME = proxyNameEdit->text();
    s.FP_PROXYPORT = proxyPortSpin->value();
    s.FP_EMAIL = emailEdit->text();
    return s;
}

void MailServerList::startNew() {
    mail::MailServer blank;
    blank.FP_CONNESSIONE = QStringLiteral(" ");
    setMode(Mode::Inserting);
    fillEdits(blank);
    nameEdit->setFocus();
}

void MailServerList::startEdit() {
    const mail::MailServer* s = current();
    if (!s) return;
    fillEdits(*s);
    setMode(Mode::Editing);
    // The name is read-only here, so typing starts at the user name.
    userEdit->setFocus();
}

// A failed check or save leaves the panel open with its contents, so the user can correct and
// confirm again. Once the record is saved, trouble with the password store gives only a warning
// and does not undo the save.
void MailServerList::post() {
    const mail::MailServer s = editedServer();
    if (const auto problem = mail::CheckMailServer(s)) {
        Messages::error(problem->message);
        switch (problem->field) {
        case mail::MailServerField::Name:
            nameEdit->setFocus();
            break;
        case mail::MailServerField::Email:
            emailEdit->setFocus();
            break;
        case mail::MailServerField::OutServer:
            outServerEdit->setFocus();
            break;
        }
        return;
    }
    QString error;
    try {
        // The mode tells a new record from a changed one, so it must not be reset before this
        // call.
        error = mail::SaveMailServer(DM1(), s, mode_ == Mode::Inserting);
    } catch (const db::DbError& e) {
        error = e.message();
    }
    if (!error.isEmpty()) {
        Messages::error(error);
        return;
    }
    QString kept;
    // A typed password is stored for the edited record. With an empty field, an existing password
    // is moved from the record as listed to the record as edited; current() still gives the old
    // values because reload() comes later.
    if (!passwordEdit->text().isEmpty())
        kept = mail::StoreMailPassword(s, passwordEdit->text());
    else if (mode_ == Mode::Editing && current())
        kept = mail::MoveMailPassword(*current(), s);
    if (!kept.isEmpty())
        Messages::warning(QStringLiteral("Password non salvata su questa postazione: ") + kept +
                          QStringLiteral(". Sarà chiesta al primo invio."));
    passwordEdit->clear();
    setMode(Mode::Browsing);
    reload(s.FP_CONNESSIONE.trimmed());
    // Repeated because the first call saw the rows as they were before the reload. After the first
    // connection is added to an empty list, rows_ goes from 0 to 1 and only this call enables
    // "Modifica".
    setMode(Mode::Browsing);
}

// Nothing has been written, so the list needs no reload; the typed password is cleared rather than
// left in the hidden field.
void MailServerList::cancelEdit() {
    passwordEdit->clear();
    setMode(Mode::Browsing);
}

// Without a current row the dialog stays open. The name is set before accept(), so the caller
// finds it once exec() returns.
void MailServerList::select() {
    if (const mail::MailServer* s = current()) {
        selected_ = s->FP_CONNESSIONE.trimmed();
        accept();
    }
}

// accept() and reject() both end here, so this one check also stops Esc from dropping an edit in
// progress.
void MailServerList::done(int r) {
    if (mode_ != Mode::Browsing) {
        Messages::warning(QStringLiteral("Confermare o annullare la modifica in corso !"));
        return;
    }
    QDialog::done(r);
}

// Refuses before QDialog::closeEvent() can call reject() and through it done(), so the warning
// appears only once.
void MailServerList::closeEvent(QCloseEvent* event) {
    if (mode_ != Mode::Browsing) {
        Messages::warning(QStringLiteral("Confermare o annullare la modifica in corso !"));
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Gives nullopt when the list is cancelled and also when the chosen connection has a blank name.
std::optional<QString> SelectConnection(QWidget* parent) {
    MailServerList list(true, parent);
    if (list.exec() != QDialog::Accepted || list.selected().isEmpty()) return std::nullopt;
    return list.selected();
}

void BrowseMailServers(QWidget* parent) {
    MailServerList list(false, parent);
    list.exec();
}

} // namespace quarvo
