#include "partners/forms/BranchList.h"

#include "app/data/DataSetHelpers.h"
#include "app/util/Messages.h"
#include "app/framework/forms/ButtonGlyphs.h"
#include "app/framework/forms/gridedit/GridEditRow.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/framework/forms/grid/DataGrid.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>

namespace quarvo {

namespace {

BranchList* g_form = nullptr;
int g_users = 0;

bool editingState(const DataSet& ds) {
    return ds.state() == DataSet::State::Edit || ds.state() == DataSet::State::Insert;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

BranchList::BranchList(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFFAgenzie"));
    setWindowTitle(QStringLiteral("Agenzie per banca"));
    resize(900, 500);
    auto* v = new QVBoxLayout(this);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* p1 = new QHBoxLayout(Panel1);
    p1->setContentsMargins(0, 0, 0, 0);
    BBclose = makeButton(Panel1, "BBclose", QStringLiteral("&Chiudi (ALT-F4)"));
    BBmodifica = makeButton(Panel1, "BBmodifica", QStringLiteral("&Modifica (F9)"));
    BBnuovo = makeButton(Panel1, "BBnuovo", QStringLiteral("&Nuovo (INS/F8)"));
    BBseleziona = makeButton(Panel1, "BBseleziona", QStringLiteral("&Seleziona"));
    GridCtrlBtn1 = new GridControlButton(Panel1);
    GridCtrlBtn1->setObjectName(QStringLiteral("GridCtrlBtn1"));
    GridCtrlBtn1->OnExportGrid = StandardGridExport;
    for (QWidget* w : std::initializer_list<QWidget*>{BBclose, BBmodifica, BBnuovo, BBseleziona, GridCtrlBtn1})
        p1->addWidget(w);
    p1->addStretch();
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* p2 = new QHBoxLayout(Panel2);
    p2->setContentsMargins(0, 0, 0, 0);
    BBconferma = makeButton(Panel2, "BBconferma", QStringLiteral("Conferma (F9)"));
    BBannulla = makeButton(Panel2, "BBannulla", QStringLiteral("&Annulla (F10)"));
    p2->addWidget(BBconferma);
    p2->addWidget(BBannulla);
    p2->addStretch();
    v->addWidget(Panel1);
    v->addWidget(Panel2);

    cxGrid1 = new DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->view()->setObjectName(QStringLiteral("cxGrid1DBBandedTableView1"));
    GridColumn banca{QStringLiteral("BANCA"), QStringLiteral("Banca"), 60};
    cxGrid1->setColumns({banca,
                         {QStringLiteral("AGENZIA"), QStringLiteral("Agenzia"), 70},
                         {QStringLiteral("ABICAB"), QStringLiteral("ABICAB"), 100},
                         {QStringLiteral("DESCRI"), QStringLiteral("Descrizione"), 240},
                         {QStringLiteral("BANCA_SWIFT"), QStringLiteral("Swift"), 110},
                         {QStringLiteral("BANCA_IBAN"), QStringLiteral("Ns.IBAN"), 60},
                         {QStringLiteral("BANCA_CIN"), QStringLiteral("Ns.CIN"), 50},
                         {QStringLiteral("BANCA_N_CC"), QStringLiteral("Ns.C/C"), 110}});
    GridCtrlBtn1->setBGrid(cxGrid1);
    EditRow = new GridEditRow(this);
    EditRow->setObjectName(QStringLiteral("EditRow"));
    v->addWidget(cxGrid1, 1);
    v->addWidget(EditRow);

    auto action = [this](const char* name, const QString& text, QList<QKeySequence> keys, void (BranchList::*fn)()) {
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, [this, fn] { (this->*fn)(); });
        return a;
    };
    ActNuovo = action("ActNuovo", BBnuovo->text(), {QKeySequence(Qt::Key_Insert), QKeySequence(Qt::Key_F8)},
                      &BranchList::BBnuovoClick);
    ActModifica = action("ActModifica", BBmodifica->text(), {QKeySequence(Qt::Key_F9)}, &BranchList::BBmodificaClick);
    ActConferma = action("ActConferma", BBconferma->text(), {}, &BranchList::BBconfermaClick);
    ActAnnulla = action("ActAnnulla", BBannulla->text(), {QKeySequence(Qt::Key_F10)}, &BranchList::BBannullaClick);
    ActOrdina = new QAction(QStringLiteral("Cambia ordinamento"), this);
    ActOrdina->setObjectName(QStringLiteral("ActOrdina"));
    ActOrdina->setShortcut(QKeySequence(Qt::Key_F3));
    addAction(ActOrdina);
    connect(ActOrdina, &QAction::triggered, GridCtrlBtn1, &GridControlButton::ChangeOrder);

    connect(BBnuovo, &QPushButton::clicked, ActNuovo, &QAction::trigger);
    connect(BBmodifica, &QPushButton::clicked, ActModifica, &QAction::trigger);
    connect(BBconferma, &QPushButton::clicked, ActConferma, &QAction::trigger);
    connect(BBannulla, &QPushButton::clicked, ActAnnulla, &QAction::trigger);
    connect(BBseleziona, &QPushButton::clicked, this, [this] { BBselezionaClick(); });
    connect(BBclose, &QPushButton::clicked, this, &BranchList::reject);
    connect(cxGrid1, &DataGrid::currentRowChanged, this, [this](int row) {
        if (!editingState(Query1) && row >= 0 && Query1.isOpen()) Query1.moveTo(row);
    });
    connect(cxGrid1, &DataGrid::activated, this, [this](int) {
        if (Mode == 5 && !editingState(Query1)) BBselezionaClick();
    });

    LoadGlyph(BBclose, QStringLiteral("annulla.bmp"));
    LoadGlyph(BBmodifica, QStringLiteral("edit.bmp"));
    LoadGlyph(BBnuovo, QStringLiteral("fileNew.bmp"));
    LoadGlyph(BBseleziona, QStringLiteral("arrow1ur.bmp"));
    LoadGlyph(BBconferma, QStringLiteral("conferma.bmp"));
    LoadGlyph(BBannulla, QStringLiteral("abort.bmp"));
    SetPanels();
}

BranchList::~BranchList() { Query1.close(); }

bool BranchList::isEditing() const { return editingState(Query1); }

bool BranchList::run(int mode, const QString& bank, const QString& bankName) {
    Mode = mode;
    BankCode = bank;
    BankName = bankName;
    Result = {};
    return exec() == QDialog::Accepted;
}

void BranchList::BrowseAgenzieBanca(const QString& bank, const QString& bankName) { run(7, bank, bankName); }

bool BranchList::SelectAgenzia(const QString& bank, const QString& bankName, QString& agenzia, QString& descri,
                               QString& abicab, QString& bic) {
    const bool ok = run(5, bank, bankName);
    agenzia = ok ? Result.agenzia : QString();
    descri = ok ? Result.descri : QString();
    abicab = ok ? Result.abicab : QString();
    bic = ok ? Result.swift : QString();
    return ok;
}

bool BranchList::SelectAgenziaCC(const QString& bank, const QString& bankName, QString& agenzia, QString& descri,
                                 QString& abicab, QString& bic, QString& ncc, QString& cin, QString& iban) {
    const bool ok = SelectAgenzia(bank, bankName, agenzia, descri, abicab, bic);
    ncc = ok ? Result.ncc : QString();
    cin = ok ? Result.cin : QString();
    iban = ok ? Result.iban : QString();
    return ok;
}

void BranchList::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

void BranchList::FormShow() {
    cxGrid1->view()->setFocus();
    cxGrid1->setCaption(BankName.isEmpty() ? QStringLiteral("ARCHIVIO AGENZIE ")
                                           : QStringLiteral("AGENZIE DI: ") + BankName + QStringLiteral(" (") +
                                                 BankCode + QStringLiteral(")"));
    OpenQuery();
    if (Query1.isOpen() && IsDataSetEmpty(Query1)) {
        Messages::warning(QStringLiteral("Nessuna agenzia per banca o banca non esistente!"));
        Result = {};
    }
    const bool pick = Mode == 5;
    BBseleziona->setVisible(pick);
    BBseleziona->setEnabled(pick);
    BBseleziona->setDefault(pick);
    SetPanels();
}

void BranchList::OpenQuery() {
    CloseAndClearSql(Query1);
    QString sql = QStringLiteral(" select * from FBANAGEN where 1 = 1 ");
    db::Params params;
    if (!BankCode.isEmpty()) {
        sql += QStringLiteral(" and banca = ? ");
        params.push_back(BankCode);
    }
    sql += QStringLiteral(" order by banca, agenzia ");
    Query1.setSql(sql, params);
    Query1.setRequestLive(true);
    Query1.setUpdateTable(QStringLiteral("FBANAGEN"));
    try {
        Query1.open();
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Errore in apertura archivio agenzie per banche:") + e.message());
        CloseAndClearSql(Query1);
    }
    cxGrid1->setRows(Query1.isOpen() ? Query1.rows() : std::vector<db::Row>{});
    if (Query1.recNo() >= 0) cxGrid1->setCurrentRow(Query1.recNo());
}

void BranchList::SetPanels() {
    const bool ed = isEditing();
    Panel2->setVisible(ed);
    Panel2->setEnabled(ed);
    Panel1->setVisible(!ed);
    Panel1->setEnabled(!ed);
    ActNuovo->setEnabled(!ed);
    ActModifica->setEnabled(!ed);
    ActModifica->setShortcuts(ed ? QList<QKeySequence>{} : QList<QKeySequence>{QKeySequence(Qt::Key_F9)});
    ActConferma->setEnabled(ed);
    ActConferma->setShortcuts(ed ? QList<QKeySequence>{QKeySequence(Qt::Key_F9)} : QList<QKeySequence>{});
    ActAnnulla->setEnabled(ed);
    ActOrdina->setEnabled(!ed);
    BBconferma->setDefault(ed);
}

void BranchList::BBnuovoClick() {
    if (isEditing() || !Query1.isOpen()) return;
    try {
        Query1.insert();
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Errore insert:") + e.message());
        return;
    }
    Query1.setValue(QStringLiteral("BANCA"), BankCode);
    for (const char* c : {"AGENZIA", "ABICAB", "DESCRI", "BANCA_SWIFT", "BANCA_N_CC", "BANCA_CIN", "BANCA_IBAN"})
        Query1.setValue(QLatin1String(c), QString());
    SetPanels();
    EditRow->begin(cxGrid1->model()->columns(), Query1, [](const QString& n) { return n != QLatin1String("BANCA"); });
    EditRow->focusColumn(QStringLiteral("AGENZIA"));
}

void BranchList::BBmodificaClick() {
    if (isEditing() || IsDataSetEmpty(Query1)) return;
    try {
        Query1.edit();
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return;
    }
    SetPanels();
    EditRow->begin(cxGrid1->model()->columns(), Query1, [](const QString& n) {
        return n != QLatin1String("BANCA") && n != QLatin1String("AGENZIA") && n != QLatin1String("ABICAB");
    });
    EditRow->focusColumn(QStringLiteral("DESCRI"));
}

void BranchList::BBconfermaClick() {
    if (!isEditing()) return;
    QString err;
    if (!EditRow->writeTo(Query1, err)) {
        Messages::error(err);
        return;
    }
    // The edit masks of the codes: upper case.
    for (const char* c : {"AGENZIA", "DESCRI"}) {
        const QString t = Query1.text(QLatin1String(c));
        if (t != t.toUpper()) Query1.setValue(QLatin1String(c), t.toUpper());
    }
    EditRow->reload(Query1);
    BranchFields b;
    b.banca = Query1.text(QStringLiteral("BANCA"));
    b.agenzia = Query1.text(QStringLiteral("AGENZIA"));
    b.abicab = Query1.text(QStringLiteral("ABICAB"));
    b.descri = Query1.text(QStringLiteral("DESCRI"));
    if (Query1.state() == DataSet::State::Insert && BranchExists(b.banca, b.agenzia)) {
        Messages::warning(BranchExistsText(b.agenzia));
        return;
    }
    const QString msg = CheckBranchListFields(b);
    if (!msg.isEmpty()) {
        Messages::warning(msg);
        EditRow->setFocus();
        return;
    }
    try {
        Query1.post();
    } catch (const db::DbError& e) {
        // Nothing was written; the row stays open so that the typing is not lost.
        Messages::error(QStringLiteral("errore in inserimento:") + e.message());
        return;
    }
    const QString agenzia = Query1.text(QStringLiteral("AGENZIA"));
    const QString banca = Query1.text(QStringLiteral("BANCA"));
    cxGrid1->view()->setFocus();
    EditRow->end();
    OpenQuery();
    for (int i = 0; i < Query1.recordCount(); ++i) {
        const db::Row& r = Query1.rows()[static_cast<size_t>(i)];
        if (r.text(QStringLiteral("AGENZIA")) == agenzia && r.text(QStringLiteral("BANCA")) == banca) {
            Query1.moveTo(i);
            cxGrid1->setCurrentRow(i);
        }
    }
    SetPanels();
}

void BranchList::BBannullaClick() {
    if (!isEditing()) return;
    Query1.cancel();
    cxGrid1->view()->setFocus();
    EditRow->end();
    SetPanels();
}

void BranchList::BBselezionaClick() {
    if (Mode != 5 || isEditing() || IsDataSetEmpty(Query1)) return;
    Result.descri = Query1.text(QStringLiteral("Descri"));
    Result.abicab = Query1.text(QStringLiteral("AbiCab"));
    Result.agenzia = Query1.text(QStringLiteral("Agenzia"));
    Result.banca = Query1.text(QStringLiteral("Banca"));
    Result.swift = Query1.text(QStringLiteral("Banca_swift"));
    Result.ncc = Query1.text(QStringLiteral("BANCA_N_CC"));
    Result.cin = Query1.text(QStringLiteral("BANCA_CIN"));
    Result.iban = Query1.text(QStringLiteral("BANCA_IBAN"));
    accept();
}

void BranchList::reject() {
    if (isEditing()) {
        Messages::warning(QStringLiteral("Confermare/Annullare la modifica in corso !"));
        return;
    }
    QDialog::reject();
}

void BranchList::closeEvent(QCloseEvent* e) {
    if (isEditing()) {
        Messages::warning(QStringLiteral("Confermare/Annullare la modifica in corso !"));
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void BranchList::keyPressEvent(QKeyEvent* e) {
    // Esc is the cancel button of the confirm panel while a row is open.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && isEditing()) {
        BBannullaClick();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool AcquireFFAgenzie() {
    if (g_users == 0) {
        try {
            g_form = new BranchList;
        } catch (const std::exception& e) {
            Messages::error(QStringLiteral("FFAGENZIE REPORT CREATION ERROR:") + QString::fromLocal8Bit(e.what()));
            g_form = nullptr;
            g_users = 0;
            return false;
        }
    }
    ++g_users;
    return true;
}

void ReleaseFFAgenzie() {
    if (g_users <= 0) return;
    if (g_users == 1) {
        g_users = 0;
        delete g_form;
        g_form = nullptr;
        return;
    }
    --g_users;
}

BranchList* FFAgenzie() { return g_form; }

} // namespace quarvo
