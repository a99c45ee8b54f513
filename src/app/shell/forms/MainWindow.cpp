#include "app/shell/forms/MainWindow.h"

#include "app/util/Clock.h"
#include "app/shell/DeadlinePanel.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "app/data/DataModule.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace quarvo {

namespace {

MainWindow::FirmDataFormHook& firmHook() {
    static MainWindow::FirmDataFormHook h;
    return h;
}

QHash<QString, MainWindow::NewDocumentFn>& editors() {
    static QHash<QString, MainWindow::NewDocumentFn> e;
    return e;
}

// Panels are dark blue; the countdown fill is Delphi's $00984F00 (BGR).
const char* kPanelBlue = "#004f98";
const QColor kCountdownBlue(0x00, 0x4F, 0x98);
const QColor kNavy(0x00, 0x00, 0x80);

void setFill(QLabel* l, const QColor& c) {
    l->setStyleSheet(QStringLiteral("QLabel { color: white; background-color: %1; }").arg(c.name()));
    l->setProperty("fillColor", c);
}

void setLamp(QLabel* lamp, const QColor& c) {
    lamp->setStyleSheet(QStringLiteral("QLabel { background-color: %1; border-radius: 7px; }").arg(c.name()));
    lamp->setProperty("lampColor", c);
}

} // namespace

void MainWindow::setFirmDataFormHook(FirmDataFormHook hook) { firmHook() = std::move(hook); }

void MainWindow::setDocumentEditor(const QString& tipoForm, NewDocumentFn fn) {
    if (fn)
        editors().insert(tipoForm, std::move(fn));
    else
        editors().remove(tipoForm);
}

// ---- FormCreate ----

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("TQUARVO"));
    setWindowTitle(ApplicationTitle());
    buildLayout();
    buildMenus();

    ProgramSettings& s = Settings();
    s.BarcodeEnabled = s.SwBarcode == 1 || s.SwBarcode == 2;
    CloseWithoutAsking = false;

    // Nothing can be used until start-up ends.
    setEnabled(false);
    logoPanel_->hide();
    lbAttendere_->show();
    resize(1024, 700);
}

MainWindow::~MainWindow() {
    if (DataModule* dm = DataModule::instance()) {
        dm->MainWindowRegistered = false;
        disconnect(dm, nullptr, this, nullptr);
    }
}

void MainWindow::buildLayout() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("PnlMain"));
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    // Top band: logo (or "Attendere..." while starting), indicator, version.
    auto* top = new QFrame(central);
    top->setObjectName(QStringLiteral("PnlTop"));
    top->setFixedHeight(89);
    top->setStyleSheet(QStringLiteral("QFrame#PnlTop { background-color: %1; }").arg(QLatin1String(kPanelBlue)));
    auto* tl = new QGridLayout(top);
    stTransaction_ = new QLabel(QStringLiteral("Transazione Attiva "), top);
    stTransaction_->setObjectName(QStringLiteral("StTransaction"));
    shapeTrans_ = new QLabel(top);
    shapeTrans_->setObjectName(QStringLiteral("ShapeTrans"));
    shapeTrans_->setFixedSize(14, 14);
    stTransaction_->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight: bold; }"));
    stTransaction_->setProperty("textColor", QColor(Qt::red));
    setLamp(shapeTrans_, Qt::red);
    auto* ind = new QHBoxLayout;
    ind->addWidget(shapeTrans_);
    ind->addWidget(stTransaction_);
    ind->addStretch();
    tl->addLayout(ind, 0, 0, Qt::AlignLeft | Qt::AlignTop);

    logoPanel_ = new QLabel(QStringLiteral("QU.A.R.VO."), top);
    logoPanel_->setObjectName(QStringLiteral("PnlLogo"));
    logoPanel_->setStyleSheet(QStringLiteral("QLabel { background: white; color: navy; font: bold 28pt serif; padding: 4px 24px; }"));
    tl->addWidget(logoPanel_, 0, 1, 2, 1, Qt::AlignCenter);
    lbAttendere_ = new QLabel(QStringLiteral("Attendere..."), top);
    lbAttendere_->setObjectName(QStringLiteral("LbAttendere"));
    lbAttendere_->setStyleSheet(QStringLiteral("QLabel { color: navy; background: white; font: bold italic 28pt serif; padding: 4px 24px; }"));
    tl->addWidget(lbAttendere_, 0, 1, 2, 1, Qt::AlignCenter);
    labVer_ = new QLabel(top);
    labVer_->setObjectName(QStringLiteral("LabVer"));
    labVer_->setStyleSheet(QStringLiteral("QLabel { color: white; }"));
    tl->addWidget(labVer_, 1, 2, Qt::AlignRight | Qt::AlignBottom);
    tl->setColumnStretch(0, 1);
    tl->setColumnStretch(2, 1);
    v->addWidget(top);

    v->addStretch(1);

    // E-invoice deadline panel.
    pnlInfoEFatture_ = new QFrame(central);
    pnlInfoEFatture_->setObjectName(QStringLiteral("PnlInfoEFatture"));
    pnlInfoEFatture_->setFixedHeight(62);
    pnlInfoEFatture_->setStyleSheet(
        QStringLiteral("QFrame#PnlInfoEFatture { background-color: %1; } QLabel { color: white; }")
            .arg(QLatin1String(kPanelBlue)));
    auto* grid = new QGridLayout(pnlInfoEFatture_);
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setVerticalSpacing(0);
    auto* heading = new QLabel(QStringLiteral("Info e-fatture "), pnlInfoEFatture_);
    heading->setObjectName(QStringLiteral("LbInfoEFatture"));
    grid->addWidget(heading, 0, 0);
    deadlineError_ = new QLabel(pnlInfoEFatture_);
    deadlineError_->setObjectName(QStringLiteral("LbInfoEFattureErrore"));
    grid->addWidget(deadlineError_, 0, 1, 1, 3);
    const char* captions[3] = {"  Fatture differite", "  Fatture dirette", "  Note debito/credito"};
    const char* names[3][3] = {{"STTipoFatDifferite", "STDataFatDifferite", "STggFatDifferite"},
                               {"STTipoFatDirette", "STDataFatDirette", "STggFatDirette"},
                               {"STTipoNote", "STDataNote", "STggNote"}};
    for (int r = 0; r < 3; ++r) {
        grid->addWidget(new QLabel(QString::fromLatin1(captions[r]), pnlInfoEFatture_), r + 1, 0);
        for (int c = 0; c < 3; ++c) {
            auto* l = new QLabel(pnlInfoEFatture_);
            l->setObjectName(QString::fromLatin1(names[r][c]));
            l->setMinimumWidth(80);
            deadlineLabels_[r][c] = l;
            grid->addWidget(l, r + 1, c + 1);
        }
        setFill(deadlineLabels_[r][2], kCountdownBlue);
    }
    grid->setColumnStretch(4, 1);
    pnlInfoEFatture_->hide();
    v->addWidget(pnlInfoEFatture_);

    auto* empty = new QWidget(central);
    empty->setFixedHeight(59);
    v->addWidget(empty);

    // Bottom band: notice, credits and the "What's New" button.
    auto* bottom = new QFrame(central);
    bottom->setObjectName(QStringLiteral("PnlBottom"));
    auto* bl = new QHBoxLayout(bottom);
    auto* notice = new QLabel(
        QStringLiteral("L'uso del programma e' soggetto al contratto di licenza d'uso. "
                       "Vortan Software Bellmoor - <a href=\"https://www.vortan.example\">www.vortan.example</a>"),
        bottom);
    notice->setObjectName(QStringLiteral("LbNotice"));
    notice->setOpenExternalLinks(true);
    bl->addWidget(notice, 1);
    sbwNew_ = new QToolButton(bottom);
    sbwNew_->setObjectName(QStringLiteral("SBWNew"));
    sbwNew_->setText(QStringLiteral("What's New"));
    sbwNew_->setAutoRaise(true);
    sbwNew_->setCursor(Qt::PointingHandCursor);
    sbwNew_->setToolTip(
        QStringLiteral("Potrebbero esserci aggiornamenti importanti disponibili,  vai a vedere ..."));
    connect(sbwNew_, &QToolButton::clicked, this, &MainWindow::SBWNewClick);
    bl->addWidget(sbwNew_);
    v->addWidget(bottom);

    setCentralWidget(central);
}

// ---- menu ----

QMenu* MainWindow::addMenu(QWidget* parent, const QString& name, const QString& caption) {
    QMenu* m = nullptr;
    if (auto* bar = qobject_cast<QMenuBar*>(parent))
        m = bar->addMenu(caption);
    else
        m = static_cast<QMenu*>(parent)->addMenu(caption);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    menus_.insert(name, m);
    actions_.insert(name, m->menuAction());
    return m;
}

QAction* MainWindow::addItem(QMenu* menu, const QString& name, const QString& caption, std::function<void()> handler) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    actions_.insert(name, a);
    wired_.insert(a, bool(handler));
    if (handler)
        connect(a, &QAction::triggered, this, [h = std::move(handler)] { h(); });
    else
        a->setEnabled(false); // its form is not available in this build
    return a;
}

void MainWindow::addSeparator(QMenu* menu) {
    QAction* s = menu->addSeparator();
    s->setEnabled(false);
}

void MainWindow::setEnabledIfWired(const QString& name, bool enabled) {
    QAction* a = actions_.value(name);
    if (!a) return;
    if (menus_.contains(name) || wired_.value(a, false))
        a->setEnabled(enabled);
    else
        a->setEnabled(false);
}

void MainWindow::setMenuCommand(const QString& name, std::function<void()> handler) {
    QAction* a = actions_.value(name);
    if (!a || menus_.contains(name) || !handler) return;
    disconnect(a, &QAction::triggered, this, nullptr);
    connect(a, &QAction::triggered, this, [h = std::move(handler)] { h(); });
    wired_.insert(a, true);
    a->setEnabled(true);
    for (const MenuSwitchState& st : ModuleSwitchMenuStates(Settings()))
        if (st.item == name && st.enabled) a->setEnabled(*st.enabled);
}

QAction* MainWindow::menuItem(const QString& name) const { return actions_.value(name); }
QMenu* MainWindow::submenu(const QString& name) const { return menus_.value(name); }

void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    auto nothing = [] {};

    QMenu* sistema = addMenu(bar, QStringLiteral("Sistema1"), QStringLiteral("&Sistema"));
    addItem(sistema, QStringLiteral("DatidibasediTta1"), QStringLiteral("Dati di base di&Tta"));
    addItem(sistema, QStringLiteral("GestioneOperatoriditta1"), QStringLiteral("&Gestione Operatori ditta"));
    addItem(sistema, QStringLiteral("Manutenzionemotore1"), QStringLiteral("Manutenzione motore"));
    QMenu* assistRemota = addMenu(sistema, QStringLiteral("AssistenzaTecnicainremoto1"),
                                  QStringLiteral("Assistenza &Tecnica in remoto"));
    addItem(assistRemota, QStringLiteral("Stringatickets1"), QStringLiteral("Stringa &Ticket"));
    QMenu* assist = addMenu(assistRemota, QStringLiteral("Assistenza1"), QStringLiteral("Assistenza"));
    addItem(assist, QStringLiteral("Comandidiretti1"), QStringLiteral("&Comandi diretti DB"));
    addItem(assist, QStringLiteral("Tipidocumenti1"), QStringLiteral("&Tipologie documenti"));
    addItem(assist, QStringLiteral("abelleGenManutenibili1"), QStringLiteral("Tabelle &Gen.Manutenibili"));
    addItem(assist, QStringLiteral("SUManDocumenti1"), QStringLiteral("Manutenzione &Documenti"));
    addItem(sistema, QStringLiteral("Uscita1"), QStringLiteral("&Uscita (Alt+F4)"), [this] { requestClose(); });

    QMenu* archivi = addMenu(bar, QStringLiteral("Archivi1"), QStringLiteral("&Archivi"));
    addItem(archivi, QStringLiteral("AnagraficaFornitori1"), QStringLiteral("Anagrafica &Fornitori"));
    addItem(archivi, QStringLiteral("AnagraficaClienti1"), QStringLiteral("Anagrafica &Clienti"));
    addItem(archivi, QStringLiteral("AnagraficaVettori1"), QStringLiteral("Anagrafica Vettori"));
    addItem(archivi, QStringLiteral("AnagraficaAgenti1"), QStringLiteral("Anagrafica Agenti"));
    addItem(archivi, QStringLiteral("ListinoArticoli1"), QStringLiteral("&Listino Articoli"));
    QMenu* listino = addMenu(archivi, QStringLiteral("ListinoarticoliM"), QStringLiteral("&Listino Articoli"));
    addItem(listino, QStringLiteral("ListinoArticoli2"), QStringLiteral("&Listino Articoli"));
    addItem(listino, QStringLiteral("EXportListinoArticoli1"), QStringLiteral("E&Xport Listino Articoli"));
    QMenu* distinta = addMenu(archivi, QStringLiteral("DistintaBase1"), QStringLiteral("Distinta Base"));
    addItem(distinta, QStringLiteral("Esplosione1"), QStringLiteral("Esplosione"));
    addItem(distinta, QStringLiteral("Implosione1"), QStringLiteral("Implosione"));
    addSeparator(archivi);
    QMenu* primeNote = addMenu(archivi, QStringLiteral("PrimeNote1"), QStringLiteral("Prime &Note"));
    addItem(primeNote, QStringLiteral("TabellaConti2"), QStringLiteral("&Tabella Conti"));
    addItem(primeNote, QStringLiteral("PrimaNotaCassa1"), QStringLiteral("Prima Nota &Cassa"));
    addItem(primeNote, QStringLiteral("PrimaNotaBanca2"), QStringLiteral("Prima Nota &Banca"));
    addItem(primeNote, QStringLiteral("CorriSpettivi2"), QStringLiteral("Corri&Spettivi"));
    addItem(primeNote, QStringLiteral("POS1"), QStringLiteral("&POS"));
    QMenu* scadenze = addMenu(archivi, QStringLiteral("ListaScaDenze1"), QStringLiteral("Lista Sca&Denze"));
    addItem(scadenze, QStringLiteral("Scadenzario2"), QStringLiteral("&Scadenzario"));
    addItem(scadenze, QStringLiteral("RicevuteBancarie2"), QStringLiteral("&Ricevute Bancarie"));
    addSeparator(archivi);
    QMenu* tabelle = addMenu(archivi, QStringLiteral("Tabellegenerali1"), QStringLiteral("Tabelle generali"));
    addItem(tabelle, QStringLiteral("AliquoteIVA1"), QStringLiteral("Aliquote/Esenzioni &Iva"));
    addItem(tabelle, QStringLiteral("Tipipagamento1"), QStringLiteral("Tipi &Pagamento"));
    addItem(tabelle, QStringLiteral("Banche1"), QStringLiteral("&Banche/Agenzie"));
    addMenu(tabelle, QStringLiteral("Barcodes1"), QStringLiteral("Barcodes"));
    addItem(tabelle, QStringLiteral("Generici1"), QStringLiteral("&Generici"));
    addItem(tabelle, QStringLiteral("Difetti1"), QStringLiteral("Di&Fetti"));
    addItem(tabelle, QStringLiteral("Classiprodotto1"), QStringLiteral("&Classi/Sottoclassi prodotto"));
    addItem(tabelle, QStringLiteral("AspettoBeni1"), QStringLiteral("Asp&Etto Beni"));
    addItem(tabelle, QStringLiteral("Mezzo1"), QStringLiteral("&Mezzo"));
    addItem(tabelle, QStringLiteral("Unitadimisura1"), QStringLiteral("&Unita di Misura"));
    addItem(tabelle, QStringLiteral("Zoneagenti1"), QStringLiteral("Regole Provvigionali"));
    addSeparator(tabelle);
    addItem(tabelle, QStringLiteral("LegamiFornitoriArticoli1"), QStringLiteral("Legami Fornitori -Articoli"));
    QMenu* confDoc = addMenu(archivi, QStringLiteral("ConfManDocumenti1"), QStringLiteral("Conf./Man. Documenti"));
    addItem(confDoc, QStringLiteral("Numerazioni1"), QStringLiteral("Numerazioni"));
    addItem(confDoc, QStringLiteral("Mandocumentiemessi1"), QStringLiteral("Canc./Riprist. documenti emessi"));

    QMenu* magazzino = addMenu(bar, QStringLiteral("Magazzino1"), QStringLiteral("&Magazzino"));
    QMenu* carico = addMenu(magazzino, QStringLiteral("Carico1"), QStringLiteral("&Carico"));
    addMenu(carico, QStringLiteral("Dafornitore1"), QStringLiteral("Da fornitore"));
    addMenu(carico, QStringLiteral("Dacliente1"), QStringLiteral("Da cliente"));
    QMenu* movimenti = addMenu(magazzino, QStringLiteral("Movimenti1"), QStringLiteral("Movimenti"));
    QMenu* movArt = addMenu(movimenti, QStringLiteral("MovimentiPerArticolo1"), QStringLiteral("Per &Articolo"));
    addItem(movArt, QStringLiteral("Tutti2"), QStringLiteral("&Tutti i movimenti"));
    addItem(movArt, QStringLiteral("VersoFornitori1"), QStringLiteral("Relativi a &Fornitori"));
    addItem(movArt, QStringLiteral("versoClienti1"), QStringLiteral("Relativi a &Clienti"));
    addItem(movimenti, QStringLiteral("PerarticoloFornitore1"), QStringLiteral("Per articolo + &Fornitore"));
    addItem(movimenti, QStringLiteral("PerarticoloCliente1"), QStringLiteral("Per articolo + &Cliente"));
    addItem(movimenti, QStringLiteral("Articoliperfornitore1"), QStringLiteral("Per gli articoli f&Orniti da ..."));
    QMenu* giacenze = addMenu(magazzino, QStringLiteral("Giacenze1"), QStringLiteral("&Giacenze"));
    addItem(giacenze, QStringLiteral("Perarticolo1"), QStringLiteral("Per &Articolo"));
    addItem(giacenze, QStringLiteral("Permagazzino1"), QStringLiteral("Per &Magazzino"));
    QMenu* fifo = addMenu(magazzino, QStringLiteral("FIFOentratexcl1"), QStringLiteral("&FIFO entrate x c/l "));
    addItem(fifo, QStringLiteral("PerArticolo2"), QStringLiteral("Per &Articolo"));
    addItem(fifo, QStringLiteral("PerCliente1"), QStringLiteral("Per &Cliente"));
    addItem(fifo, QStringLiteral("Tutti1"), QStringLiteral("&Tutti"));
    addItem(magazzino, QStringLiteral("ListaDocumentidiCarico1"), QStringLiteral("&Lista documenti di carico"));
    QMenu* transito = addMenu(magazzino, QStringLiteral("MerceinTansitoperCLavoro1"),
                              QStringLiteral("Merce in Transito per C/Lavoro "));
    addItem(transito, QStringLiteral("Esportazioni1"), QStringLiteral("Esportazioni"));
    addItem(transito, QStringLiteral("Importazioni1"), QStringLiteral("Importazioni"));
    addItem(magazzino, QStringLiteral("PianificaMensile1"), QStringLiteral("Pianifica Mensile "));
    QMenu* pianDep = addMenu(magazzino, QStringLiteral("PianificaMensileApprovvigionamentoDepositi1"),
                             QStringLiteral("&Pianifica mensile approvvigionamento Depositi"));
    addItem(pianDep, QStringLiteral("PerCliente6"), QStringLiteral("&Per Cliente"));
    addItem(pianDep, QStringLiteral("Tutti9"), QStringLiteral("Per &Tutti i Clienti"));

    QMenu* documenti = addMenu(bar, QStringLiteral("Documenti1"), QStringLiteral("&Documenti"));
    addMenu(documenti, QStringLiteral("FatturaDiretta1"), QStringLiteral("Fatture di uscita"));
    addItem(documenti, QStringLiteral("Fattureriepilogative1"), QStringLiteral("Fatture riepilogative"));
    QMenu* fe = addMenu(documenti, QStringLiteral("FattureElettroniche1"), QStringLiteral("Fatture &Elettroniche"));
    addItem(fe, QStringLiteral("FatturedaEmettere1"),
            QStringLiteral("&Generazione fatture in formato elettronico (xml)"));
    addItem(fe, QStringLiteral("EFattureEmesse"), QStringLiteral("Fatture &Emesse in formato xml "));
    addSeparator(documenti);
    QMenu* ordini = addMenu(documenti, QStringLiteral("Ordini1"), QStringLiteral("Ordini da cliente"));
    addMenu(ordini, QStringLiteral("Incl1"), QStringLiteral("In conto /lavoro"));
    addMenu(ordini, QStringLiteral("Perallestimento1"), QStringLiteral("In c/vendita "));
    addMenu(documenti, QStringLiteral("Ordiniafornitore1"), QStringLiteral("Ordini a fornitore "));
    addMenu(documenti, QStringLiteral("DDT1"), QStringLiteral("DDT di uscita a CLIENTE"));
    addMenu(documenti, QStringLiteral("DDT2"), QStringLiteral("DDT di uscita a FORNITORE"));
    addSeparator(documenti);
    QMenu* note = addMenu(documenti, QStringLiteral("NoteDebCredito1"), QStringLiteral("Note Deb/&Credito"));
    addMenu(note, QStringLiteral("Acliente2"), QStringLiteral("A &Cliente"));
    addMenu(note, QStringLiteral("AFornitore2"), QStringLiteral("A &Fornitore"))->menuAction()->setVisible(false);
    addSeparator(documenti);
    QMenu* prev = addMenu(documenti, QStringLiteral("Preventivi1"), QStringLiteral("Preventivi"));
    addItem(prev, QStringLiteral("Generazionepreventivo1"), QStringLiteral("Generazione preventivo"));
    QMenu* prevLista = addMenu(prev, QStringLiteral("ListaPreventivi1"), QStringLiteral("Lista "));
    QMenu* prevTutti = addMenu(prevLista, QStringLiteral("TuttiPreventivi1"), QStringLiteral("Tutti"));
    addItem(prevTutti, QStringLiteral("Confermati1"), QStringLiteral("Confermati"));
    addItem(prevTutti, QStringLiteral("Nonconfermati1"), QStringLiteral("Non confermati"));
    QMenu* prevCli = addMenu(prevLista, QStringLiteral("PerclientePreventivi1"), QStringLiteral("Per cliente"));
    addItem(prevCli, QStringLiteral("Confermati2"), QStringLiteral("Confermati"));
    addItem(prevCli, QStringLiteral("Nonconfermati2"), QStringLiteral("Non confermati"));
    // The purchase-proposal commands do no work.
    QMenu* prop = addMenu(documenti, QStringLiteral("Propostedacquisto1"), QStringLiteral("Proposte d'acquisto"));
    addItem(prop, QStringLiteral("GenerazioneProposta1"), QStringLiteral("Generazione Proposta"), nothing);
    QMenu* propLista = addMenu(prop, QStringLiteral("ListaProposte1"), QStringLiteral("Lista"));
    QMenu* propForn = addMenu(propLista, QStringLiteral("PerFornitoreProposte1"), QStringLiteral("Per Fornitore"));
    addItem(propForn, QStringLiteral("NonConfermate1"), QStringLiteral("Non Confermate"), nothing);
    addItem(propForn, QStringLiteral("Confermate1"), QStringLiteral("&Confermate"), nothing);
    QMenu* propTutte = addMenu(propLista, QStringLiteral("TutteProposte1"), QStringLiteral("Tutte"));
    addItem(propTutte, QStringLiteral("Confemrate1"), QStringLiteral("Confermate"), nothing);
    addItem(propTutte, QStringLiteral("NonConfermate2"), QStringLiteral("Non Confermate"), nothing);
    addSeparator(documenti);
    QMenu* listaDoc = addMenu(documenti, QStringLiteral("ListaDocumenti1"), QStringLiteral("&Lista Documenti"));
    addItem(listaDoc, QStringLiteral("Emessi1"), QStringLiteral("&Emessi (Tutti)"));
    addSeparator(listaDoc);
    addItem(listaDoc, QStringLiteral("DDTdafatturare1"), QStringLiteral("DDT da fatturare"));
    addSeparator(documenti);
    addItem(documenti, QStringLiteral("GeneraORdinedaProposta1"), QStringLiteral("&Genera ordini da Pianificazione"));
    addSeparator(documenti);
    addItem(documenti, QStringLiteral("StampaschedediTrasporto1"), QStringLiteral("Stampa schede di Trasporto"));

    QMenu* sitCli = addMenu(bar, QStringLiteral("Ordinidacliente1"), QStringLiteral("Sit. &ordini cliente"));
    QMenu* inevasi = addMenu(sitCli, QStringLiteral("ListaInevasiSaldo1"), QStringLiteral("&Lista Inevasi (Aperti/A Saldo)"));
    addItem(inevasi, QStringLiteral("ODCtutti"), QStringLiteral("&Tutti"));
    addItem(inevasi, QStringLiteral("ODCarticolo"), QStringLiteral("Per &Articolo"));
    addItem(inevasi, QStringLiteral("ODCCliente"), QStringLiteral("Per &Cliente"));
    addItem(inevasi, QStringLiteral("ODCarticoloCliente"), QStringLiteral("&Per articolo + cliente"));
    QMenu* aperti = addMenu(sitCli, QStringLiteral("ListaInevasiAperti1"), QStringLiteral("Lista &Inevasi ( Aperti )"));
    addItem(aperti, QStringLiteral("Tutti4"), QStringLiteral("&Tutti"));
    addItem(aperti, QStringLiteral("PerCliente3"), QStringLiteral("Per &Cliente"));
    addItem(sitCli, QStringLiteral("ListaOrdiniProdIterna1"), QStringLiteral("Lista Ordini Prod. Interna"));
    QMenu* fabb = addMenu(sitCli, QStringLiteral("FabbisognoMaterialeperCLavoro1"),
                          QStringLiteral("&Fabbisogno Materiale per C/Lavoro"));
    addItem(fabb, QStringLiteral("Tutti5"), QStringLiteral("&Tutti"));
    addItem(fabb, QStringLiteral("PerCliente4"), QStringLiteral("Per &Cliente"));

    QMenu* sitForn = addMenu(bar, QStringLiteral("Ordiniafornitore2"), QStringLiteral("Sit. ordini a &fornitore"));
    QMenu* nonEvasi = addMenu(sitForn, QStringLiteral("Listanonevasi1"), QStringLiteral("Lista non evasi"));
    addItem(nonEvasi, QStringLiteral("ODFtutti"), QStringLiteral("Tutti"));
    addItem(nonEvasi, QStringLiteral("ODFarticolo"), QStringLiteral("Per Articolo"));
    addItem(nonEvasi, QStringLiteral("ODFCliente"), QStringLiteral("Per Fornitore"));
    addItem(nonEvasi, QStringLiteral("ODFarticolocliente"), QStringLiteral("Per articolo + fornitore"));

    QMenu* prod = addMenu(bar, QStringLiteral("Produzione1"), QStringLiteral("Produzione"));
    addItem(prod, QStringLiteral("LineaMontaggio1"), QStringLiteral("Linee Montaggio"));
    addItem(prod, QStringLiteral("ArticoliRichieste1"), QStringLiteral("Articoli-Richieste"));
    addItem(prod, QStringLiteral("CentriLavoro1"), QStringLiteral("Centri Lavoro"));
    addItem(prod, QStringLiteral("Macchine1"), QStringLiteral("&Macchine"));
    QMenu* piani = addMenu(prod, QStringLiteral("Pianidiproduzione1"), QStringLiteral("Piani di produzione"));
    addItem(piani, QStringLiteral("Perlineamontaggio1"), QStringLiteral("Per linea montaggio"));
    addItem(piani, QStringLiteral("Percentrolavoro1"), QStringLiteral("Per centro lavoro"));
    addItem(piani, QStringLiteral("Permacchina1"), QStringLiteral("Per macchina"));

    QMenu* stat = addMenu(bar, QStringLiteral("Statistiche1"), QStringLiteral("Statisti&che"));
    addItem(stat, QStringLiteral("VendutoperarticoloDescrizione1"), QStringLiteral("Venduto per articolo (Descrizione)"));

    QMenu* etich = addMenu(bar, QStringLiteral("Etichette1"), QStringLiteral("Etichette"));
    QMenu* visStampa = addMenu(etich, QStringLiteral("VisualizzaStampa1"), QStringLiteral("Visualizza/Stampa"));
    addItem(visStampa, QStringLiteral("SegnaPrezzo1"), QStringLiteral("&Segna Prezzo"));
    addItem(visStampa, QStringLiteral("marcaPosto1"), QStringLiteral("&Marca Articolo"));

    QMenu* web = addMenu(bar, QStringLiteral("B1"), QStringLiteral("Web"));
    addItem(web, QStringLiteral("ImportDati1"), QStringLiteral("&Import Dati"));
    addItem(web, QStringLiteral("ListaWEBUtentiPagPr"), QStringLiteral("&Lista utenti pagamenti/provvigioni"));

    // Enabled when the window is first shown.
    for (const char* n : {"FatturaDiretta1", "DistintaBase1", "Magazzino1", "Documenti1"})
        actions_.value(QString::fromLatin1(n))->setEnabled(false);
    // Shown when the window is first shown.
    for (const char* n : {"Fattureriepilogative1", "FattureElettroniche1", "RicevuteBancarie2"})
        actions_.value(QString::fromLatin1(n))->setVisible(false);
}

// ---- FormShow ----

void MainWindow::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (!shownOnce_) {
        shownOnce_ = true;
        FormShow();
    }
}

void MainWindow::FormShow() {
    ProgramSettings& s = Settings();
    DataModule& dm = DM1();

    // The data module tells the window about transactions from now on.
    connect(&dm, &DataModule::transactionStateChanged, this, &MainWindow::setTransactionState, Qt::QueuedConnection);
    dm.MainWindowRegistered = true;
    dm.PostTransactionState();

    db::Database* dbase = nullptr;
    try {
        dbase = &dm.DB1();
    } catch (const db::DbError& e) {
        Messages::error(e.message());
    }

    if (dbase) {
        try {
            firm_ = LoadFirmAndCurrency(*dbase);
        } catch (const db::DbError& e) {
            Messages::error(e.message());
        }
    }
    for (const char* n : {"FatturaDiretta1", "DistintaBase1", "Magazzino1", "Documenti1"})
        actions_.value(QString::fromLatin1(n))->setEnabled(true);

    labVer_->setText(VersionLabelText());
    setWindowTitle(MainWindowCaption(Clock::now(), firm_.valuta));
    Settings().VersionNumber = VersionNumberText();

    if (dbase) {
        const QString warn = DatabaseVersionWarning(*dbase);
        if (!warn.isEmpty()) Messages::warning(warn);
    }

    actions_.value(QStringLiteral("Fattureriepilogative1"))->setVisible(true);
    actions_.value(QStringLiteral("FattureElettroniche1"))->setVisible(true);
    pnlInfoEFatture_->show();
    actions_.value(QStringLiteral("RicevuteBancarie2"))->setVisible(true);
    s.SwRicevuteBancarie = true;
    actions_.value(QStringLiteral("Tipidocumenti1"))->setVisible(false);

    if (dbase) BuildDocumentMenus();

    s.NullDate = QDate(1900, 1, 1);
    if (CaprodBusyMarkerExists(s.ProgramFolder)) s.UseCaprodBusy = true;

    const QString policy = DiscountPolicyError(s);
    if (!policy.isEmpty()) Messages::warning(policy);

    for (const char* n : {"CentriLavoro1", "Macchine1", "Percentrolavoro1", "Permacchina1"})
        actions_.value(QString::fromLatin1(n))->setEnabled(false);
    setEnabledIfWired(QStringLiteral("ArticoliRichieste1"), true);

    if (dbase) RefreshEInvoiceDeadlines();
}

// ---- FormActivate ----

void MainWindow::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && shownOnce_)
        QTimer::singleShot(0, this, &MainWindow::FormActivate);
}

void MainWindow::FormActivate() {
    if (inFirmCheck_ || closing_ || !FirmIdentityMissing(firm_)) return;
    const FirmDataFormHook& hook = firmHook();
    if (!hook) return; // the firm-data form is not available in this build
    inFirmCheck_ = true;
    const std::optional<bool> confirmed = hook();
    try {
        firm_ = LoadFirmAndCurrency(DM1().DB1());
    } catch (const db::DbError&) {
    }
    inFirmCheck_ = false;
    if (confirmed.has_value() && !*confirmed) {
        CloseWithoutAsking = true;
        QTimer::singleShot(0, this, &MainWindow::requestClose);
    }
}

// ---- end of start-up ----

void MainWindow::FinishStartUp() {
    setEnabled(true);
    logoPanel_->show();
    lbAttendere_->hide();
    ApplyFixedFormats();
    ApplyModuleSwitches();
    menus_.value(QStringLiteral("Magazzino1"))->setTitle(WarehouseMenuCaption(Settings()));
    startUpFinished_ = true;
}

void MainWindow::ApplyModuleSwitches() {
    for (const MenuSwitchState& st : ModuleSwitchMenuStates(Settings())) {
        QAction* a = actions_.value(st.item);
        if (!a) continue;
        if (st.enabled) setEnabledIfWired(st.item, *st.enabled);
        if (st.visible) a->setVisible(*st.visible);
    }
}

// ---- transaction indicator ----

void MainWindow::setTransactionState(bool open) {
    const QColor c = open ? QColor(Qt::red) : kNavy;
    stTransaction_->setText(open ? QStringLiteral("Transazione Aperta ") : QStringLiteral("Transazione Chiusa"));
    stTransaction_->setStyleSheet(QStringLiteral("QLabel { color: %1; font-weight: bold; }").arg(c.name()));
    stTransaction_->setProperty("textColor", c);
    setLamp(shapeTrans_, c);
    stTransaction_->setVisible(true);
    shapeTrans_->setVisible(true);
}

// ---- document submenus ----

void MainWindow::BuildDocumentMenus() {
    for (QAction* a : builtItems_) {
        for (QMenu* m : std::as_const(menus_)) m->removeAction(a);
        a->deleteLater();
    }
    builtItems_.clear();

    const DocTypesRead read = ReadDocumentTypesForMenu(DM1().DB1());
    if (!read.error.isEmpty()) {
        Messages::error(read.error);
        return;
    }
    const DocMenuPlan plan = BuildDocumentMenuPlan(read.rows);
    for (const DocMenuEntry& e : plan.entries) {
        QMenu* m = menus_.value(e.submenu);
        if (!m) continue;
        QAction* a = nullptr;
        if (e.separator) {
            a = m->addSeparator();
            a->setEnabled(false);
        } else {
            a = m->addAction(e.caption);
            a->setObjectName(QStringLiteral("Doc_") + e.submenu + QLatin1Char('_') + e.code);
            // The type code travels with the item: a caption with brackets of its own cannot
            // lose it.
            a->setData(e.code);
            a->setProperty("docCommand", static_cast<int>(e.command));
            bool available = false;
            for (const QString& f : EditorFormsOf(e.command)) available = available || editors().contains(f);
            a->setEnabled(available);
            const DocMenuCommand cmd = e.command;
            connect(a, &QAction::triggered, this, [this, a, cmd] { documentItemTriggered(a, cmd); });
        }
        builtItems_.push_back(a);
    }
    menus_.value(QStringLiteral("Incl1"))->setEnabled(plan.inclEnabled);
    menus_.value(QStringLiteral("Perallestimento1"))->setEnabled(plan.perallestimentoEnabled);
}

void MainWindow::documentItemTriggered(QAction* action, DocMenuCommand command) {
    const QString code = action->data().toString();
    if (code.isEmpty()) {
        Messages::fatal(QStringLiteral("FATAL: Menu item senza comando:") + action->text());
        QTimer::singleShot(0, this, &MainWindow::requestClose);
        return;
    }
    std::optional<DocTypeMenuRow> type;
    try {
        type = FindDocumentType(DM1().DB1(), code);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return;
    }
    if (!type) {
        Messages::fatal(QStringLiteral("FATAL: TipoDoc:") + code + QStringLiteral(" non ritrovato !"));
        QTimer::singleShot(0, this, &MainWindow::requestClose);
        return;
    }
    const QString form = type->tipoform.trimmed();
    NewDocumentFn fn;
    if (EditorFormsOf(command).contains(form)) fn = editors().value(form);
    if (!fn) {
        Messages::error(QStringLiteral("Nessuna form da chiamare per:") + type->descrizione + QStringLiteral(" form=") +
                        type->tipoform);
        return;
    }
    if (command == DocMenuCommand::DebitCreditNote) {
        fn(code);
        return;
    }
    // Each saved document starts the next one.
    while (fn(code)) {
    }
}

// ---- e-invoice deadlines ----

void MainWindow::RefreshEInvoiceDeadlines() {
    for (auto& row : deadlineLabels_) {
        for (QLabel* l : row) l->clear();
        setFill(row[2], kCountdownBlue);
    }
    deadlineError_->clear();
    const DeadlinePanelState st = quarvo::RefreshEInvoiceDeadlines(DM1().DB1(), Clock::now());
    const DeadlineRow* rows[3] = {&st.deferred, &st.immediate, &st.notes};
    for (int r = 0; r < 3; ++r) {
        deadlineLabels_[r][0]->setText(rows[r]->type);
        deadlineLabels_[r][1]->setText(rows[r]->date);
        deadlineLabels_[r][2]->setText(rows[r]->countdown);
        if (rows[r]->red) setFill(deadlineLabels_[r][2], Qt::red);
    }
    deadlineError_->setText(st.error);
}

// ---- news ----

void MainWindow::SBWNewClick() {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("whatsNew.url"))));
}

// ---- closing ----

void MainWindow::requestClose() { close(); }

void MainWindow::forceClose() {
    CloseWithoutAsking = true;
    close();
}

void MainWindow::bringToFront() {
    if (isMinimized()) setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void MainWindow::closeEvent(QCloseEvent* e) {
    if (closing_) {
        e->accept();
        return;
    }
    if (!CloseWithoutAsking && !Messages::confirm(QStringLiteral("Fine lavoro. Conferma ?"))) {
        e->ignore();
        return;
    }
    closing_ = true;
    FormClose();
    e->accept();
}

void MainWindow::FormClose() {
    if (DataModule* dm = DataModule::instance()) {
        dm->MainWindowRegistered = false;
        if (dm->isDB1Connected()) dm->DataModuleDestroy();
    }
}

} // namespace quarvo
