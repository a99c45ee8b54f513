#include "documents/forms/DocumentTypeCard.h"

#include "accounting/forms/VatDocTypeLookup.h"
#include "app/data/DataModule.h"
#include "app/data/Lookups.h"
#include "app/framework/forms/lookup/LookupField.h"
#include "app/util/Messages.h"
#include "documents/DocumentTypeRows.h"
#include "partners/PartnerLookups.h"
#include "partners/forms/SupplierLookup.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace quarvo {

namespace {

const QString Codice = QStringLiteral("CODICE");

QString supplierName(const QString& code) {
    if (code.trimmed().isEmpty()) return QString();
    try {
        QString c = code.trimmed();
        return suppliers::GetRagioneSociale(*DataModule::instance(), c).value_or(QString()).trimmed();
    } catch (const db::DbError&) {
        return QString();
    }
}

QString vatDocTypeName(const QString& code) {
    bool ok = false;
    const int n = code.trimmed().toInt(&ok);
    if (!ok) return QString();
    QString description;
    (void)GetVatDocTypeDescription(*DataModule::instance(), n, description);
    return description;
}

} // namespace

DocumentTypeCard::DocumentTypeCard(QWidget* parent) : CodeTableCard(parent) {
    setObjectName(QStringLiteral("TFMFTIPDOC"));
    setWindowTitle(QStringLiteral("Tipo documento"));
    setBoxColumns(3);
    notaText = newDescription(QStringLiteral("notaText"));
    inContoText = newDescription(QStringLiteral("inContoText"));
    gestAgeText = newDescription(QStringLiteral("gestAgeText"));
    payerText = newDescription(QStringLiteral("payerText"));

    addTextBox(Codice, QStringLiteral("Codice"), 3, BoxRole::Key);
    addTextBox(QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione"), 50);
    addChoice("TIPOEFF", QStringLiteral("Tipo eff."), 2);
    addChoice("TIPOSHORT", QStringLiteral("Tipo short"), 4);
    addChoice("TIPOFORM", QStringLiteral("Tipo form"), 6);
    addChoice("MENU", QStringLiteral("Menu"), 2);
    addIntegerBox(QStringLiteral("MENORD"), QStringLiteral("Ordine menu"));
    addChoice("INCONTO", QStringLiteral("In conto"), 2, inContoText);
    addChoice("CF", QStringLiteral("Cli/For"), 2);
    addChoice("MOVISCAD", QStringLiteral("Movim. scad."), 2);
    addChoice("MOVIMAG", QStringLiteral("Movim. mag."), 2);
    addTextBox(QStringLiteral("CAUSALE"), QStringLiteral("Causale mag."), 5);
    addChoice("DOCUMENTATO", QStringLiteral("Documentato"), 1);
    addTextBox(QStringLiteral("DOCUMENTA"), QStringLiteral("Documenta"), 3);
    addTextBox(QStringLiteral("COLLEGATO"), QStringLiteral("Collegato"), 3);
    addTextBox(QStringLiteral("COLLEGATO1"), QStringLiteral("Collegato 1"), 3);
    addTextBox(QStringLiteral("COLLEGATO2"), QStringLiteral("Collegato 2"), 3);
    addChoice("CONTRSOR", QStringLiteral("Contr. trasporto"), 2);
    addChoice("IVA", QStringLiteral("Iva"), 1);
    addChoice("PREZZI", QStringLiteral("Prezzi"), 1);
    addChoice("PZDEF", QStringLiteral("Prezzi Def."), 2);
    addChoice("REPORT", QStringLiteral("Report"), 50);
    addChoice("TIPOSTAMPA", QStringLiteral("Tipo stampa"), 1);
    addTextBox(QStringLiteral("NIM"), QStringLiteral("Nim"), 2);
    addTextBox(QStringLiteral("UTENTE"), QStringLiteral("Utente"), 5);
    addDateTimeBox(QStringLiteral("DATAREG"), QStringLiteral("Data reg."));
    addTextBox(QStringLiteral("NUME"), QStringLiteral("Numerazione"), 50);
    addChoice("RIGACONAI", QStringLiteral("Riga CONAI"), 1);
    addChoice("AGGIORNAVENDUTO", QStringLiteral("Aggiorna venduto"), 1);
    addChoice("LEGGEPROD", QStringLiteral("Legge prod."), 1);
    addChoice("CQ", QStringLiteral("ContQOut"), 2);
    addChoice("CQIN", QStringLiteral("ContQIn"), 2);
    addChoice("SEGUEFATTURA", QStringLiteral("Segue Fatt."), 2);
    addChoice("ENTRATA", QStringLiteral("Entrata"), 2);
    addChoice("USCITA", QStringLiteral("Uscita"), 2);
    addChoice("BOLLE", QStringLiteral("Bolle"), 2);
    addChoice("FATTURA", QStringLiteral("Fattura"), 2);
    addChoice("ORDINE", QStringLiteral("Ordine"), 2);
    addChoice("CLAVORO", QStringLiteral("C/lavoro"), 2);
    addChoice("PREVENTIVO", QStringLiteral("Preventivo"), 2);
    addChoice("APERTO", QStringLiteral("Aperto"), 2);
    addChoice("DAPROD", QStringLiteral("Da prod."), 2);
    addChoice("RESO", QStringLiteral("Reso"), 2);
    addChoice("NOTA", QStringLiteral("Nota"), 2, notaText);

    vatDocTypeField = new LookupField(this);
    vatDocTypeField->setObjectNames(QStringLiteral("TIPDOC_IVA"), QStringLiteral("vatDocTypeButton"),
                                    QStringLiteral("vatDocTypeText"));
    vatDocTypeField->codeEdit()->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,9}")), vatDocTypeField->codeEdit()));
    vatDocTypeField->setPicker([this]() -> std::optional<LookupChoice> {
        std::optional<NumberedChoice> chosen = ZoomFctdiVatDocType(this);
        if (!chosen) return std::nullopt;
        return static_cast<LookupChoice>(*chosen);
    });
    vatDocTypeField->setDescriber([](const QString& code) { return vatDocTypeName(code); });
    auto* vatBox = new QWidget(this);
    auto* vatLayout = new QHBoxLayout(vatBox);
    vatLayout->setContentsMargins(0, 0, 0, 0);
    vatLayout->addWidget(vatDocTypeField, 1);
    auto* clearVat = new QPushButton(QStringLiteral("Clear"), vatBox);
    clearVat->setObjectName(QStringLiteral("clearVatDocTypeButton"));
    clearVat->setAutoDefault(false);
    vatLayout->addWidget(clearVat);
    addFieldBox(QStringLiteral("TIPDOC_IVA"), QStringLiteral("Tipo doc. Iva"), BoxKind::Integer,
                BoxRole::Other, vatDocTypeField->codeEdit(), vatBox);
    connect(clearVat, &QPushButton::clicked, this, [this] {
        vatDocTypeField->codeEdit()->clear();
        vatDocTypeField->refreshDescription();
    });

    addChoice("GEST_AGE", QStringLiteral("Gestione agenti"), 2, gestAgeText);
    addChoice("CONTROPARTITA", QStringLiteral("Contropartita"), 2);
    QLineEdit* payer = addIntegerBox(QStringLiteral("FLGINT1"), QStringLiteral("Pagatore"), payerText);
    addIntegerBox(QStringLiteral("FLGINT2"), QStringLiteral("Prezzo a costo"));

    supplierField = new LookupField(this);
    supplierField->setObjectNames(QStringLiteral("FLGCHAR1"), QStringLiteral("supplierButton"),
                                  QStringLiteral("supplierText"));
    supplierField->codeEdit()->setMaxLength(30);
    supplierField->setPicker(
        [this] { return ZoomFanafSupplier(QString(), QStringLiteral("Fornitori"), this); });
    supplierField->setDescriber([](const QString& code) { return supplierName(code); });
    addFieldBox(QStringLiteral("FLGCHAR1"), QStringLiteral("MERCE IN PARTENZA DA"), BoxKind::Text,
                BoxRole::Other, supplierField->codeEdit(), supplierField);
    addTextBox(QStringLiteral("FLGCHAR2"), QStringLiteral("Flgchar2"), 30);
    addDateTimeBox(QStringLiteral("FLGDATA1"), QStringLiteral("Flgdata1"));
    addDateTimeBox(QStringLiteral("FLGDATA2"), QStringLiteral("Flgdata2"));
    addDecimalBox(QStringLiteral("FLGFLOAT1"), QStringLiteral("Flgfloat1"));
    addDecimalBox(QStringLiteral("FLGFLOAT2"), QStringLiteral("Flgfloat2"));

    statusLabel = new QLabel(this);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    layout()->addWidget(statusLabel);

    // Codes typed in capitals, as the other boxes.
    for (LookupField* f : {supplierField}) {
        QLineEdit* edit = f->codeEdit();
        connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& t) {
            const int pos = edit->cursorPosition();
            edit->setText(t.toUpper());
            edit->setCursorPosition(pos);
        });
    }
    for (const char* column : {"NOTA", "INCONTO", "GEST_AGE"}) {
        auto* combo = qobject_cast<QComboBox*>(boxOf(QLatin1String(column)));
        connect(combo, &QComboBox::activated, this, [this] { refreshDecodedTexts(); });
        connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this] { refreshDecodedTexts(); });
    }
    connect(payer, &QLineEdit::editingFinished, this, [this] { checkPayer(); });
    auto* printMode = qobject_cast<QComboBox*>(boxOf(QStringLiteral("TIPOSTAMPA")));
    connect(printMode, &QComboBox::currentTextChanged, this, [this] { allowFreeReport(); });
    // The application's signal goes to the label, which it outlives: nothing of the card is
    // touched once the card's destructor has run (focus moves while its children go).
    const QWidget* supplierEdit = supplierField->codeEdit();
    const QWidget* vatDocTypeEdit = vatDocTypeField->codeEdit();
    QLabel* status = statusLabel;
    connect(qApp, &QApplication::focusChanged, statusLabel,
            [status, supplierEdit, vatDocTypeEdit](QWidget*, QWidget* now) {
                const bool list = now && (now == supplierEdit || now == vatDocTypeEdit);
                status->setText(list ? QStringLiteral(">>>>>F2=LISTA") : QString());
            });
}

QComboBox* DocumentTypeCard::addChoice(const char* column, const QString& label, int maxLength,
                                       QLabel* beside) {
    const QString name = QLatin1String(column);
    return addChoiceBox(name, label, TipoDocChoices(name), true, maxLength, beside);
}

void DocumentTypeCard::allowFreeReport() {
    // The layout is one of the list, or any name while the print mode is "R".
    auto* report = qobject_cast<QComboBox*>(boxOf(QStringLiteral("REPORT")));
    report->lineEdit()->setReadOnly(boxText(QStringLiteral("TIPOSTAMPA")).trimmed() != QLatin1String("R"));
}

void DocumentTypeCard::refreshDecodedTexts() {
    notaText->setText(NotaText(boxText(QStringLiteral("NOTA"))));
    inContoText->setText(InContoText(boxText(QStringLiteral("INCONTO"))));
    gestAgeText->setText(GestAgeText(boxText(QStringLiteral("GEST_AGE"))));
    payerText->setText(PayerText(boxText(QStringLiteral("FLGINT1"))).value_or(QStringLiteral("????????")));
    supplierField->refreshDescription();
    vatDocTypeField->refreshDescription();
}

void DocumentTypeCard::checkPayer() {
    const std::optional<QString> payer = PayerText(boxText(QStringLiteral("FLGINT1")));
    payerText->setText(payer.value_or(QStringLiteral("????????")));
    if (!payer) Messages::warning(QStringLiteral(" Valore Campo non Corretto"));
}

void DocumentTypeCard::modeApplied() {
    if (mode() == CodeTableCardMode::Insert) setBoxText(QStringLiteral("GEST_AGE"), QStringLiteral("N"));
    allowFreeReport();
    refreshDecodedTexts();
}

bool DocumentTypeCard::ShowTipoDoc(const QString& code) {
    std::optional<db::Row> row;
    try {
        row = ReadTipoDocRow(*DataModule::instance(), code);
    } catch (const db::DbError&) {
    }
    if (!row) {
        Messages::error(QStringLiteral("Errore di riposizionamento 01"));
        return false;
    }
    setRow(*row);
    // Types are changed straight away: the view step of the card is skipped.
    return run(CodeTableCardMode::Modify);
}

bool DocumentTypeCard::InsertTipoDoc() {
    setRow(NewTipoDocRow());
    return run(CodeTableCardMode::Insert);
}

bool DocumentTypeCard::DeleteTipoDoc(const QString& code) {
    std::optional<db::Row> row;
    QString failure;
    try {
        row = ReadTipoDocRow(*DataModule::instance(), code);
        if (!row) failure = QStringLiteral("Tipo documento ") + code + QStringLiteral(" non trovato");
    } catch (const db::DbError& e) {
        failure = e.message();
    }
    if (!row) {
        Messages::error(QStringLiteral("Archivio non disponibile:") + failure);
        return false;
    }
    setRow(*row);
    return run(CodeTableCardMode::Delete);
}

QString DocumentTypeCard::savedCode() const {
    return row().text(Codice).trimmed();
}

std::optional<db::Row> DocumentTypeCard::rowForModify() {
    std::optional<db::Row> now;
    try {
        now = ReadTipoDocRow(*DataModule::instance(), row().text(Codice));
    } catch (const db::DbError&) {
    }
    if (!now) Messages::error(QStringLiteral("Errore di riposizionamento 01"));
    return now;
}

void DocumentTypeCard::validate(const db::Row& changed) {
    const TipoDocCheck check = CheckTipoDoc(*DataModule::instance(), changed);
    if (!check.message.isEmpty()) fail(check.message, boxOf(check.column));
}

QString DocumentTypeCard::save(const db::Row& row) {
    db::Row written = row;
    written.set(Codice, row.text(Codice).trimmed());
    return SaveTipoDoc(*DataModule::instance(), written, mode() == CodeTableCardMode::Insert);
}

void DocumentTypeCard::confirmDelete() {
    if (!Messages::confirm(QStringLiteral("Conferma eliminazione riga ?"))) return;
    const QString error = DeleteTipoDocRow(*DataModule::instance(), row().text(Codice).trimmed());
    if (!error.isEmpty()) {
        Messages::error(QStringLiteral("Errore in cancellazione :") + error);
        return;
    }
    QDialog::accept();
}

} // namespace quarvo
