/*
 * Edits the types, class and subclass of an ArticleFilter. EditFiltro has load copy the caller's
 * filter into filter_ and fill the grid and the boxes, runs the dialog, and copies filter_ back
 * after an accepted close. The confirm button and F12 both go through confirmSelection, which
 * checks the choice and writes filter_; accept follows only when it returns true. The radio
 * buttons are not consulted there: setSubclassShown empties the subclass boxes at a switch, so
 * filtering by class alone comes out as an empty subclass.
 */
#include "articles/forms/ArticleFilterDialog.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/util/Messages.h"
#include "articles/ProductClasses.h"
#include "articles/forms/ProductClassEditor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <exception>

namespace quarvo {

namespace {

const QString TypesTable = QStringLiteral("TPARTICOLI");

// Stands in for the description of a code that the tables don't hold. Written out as one literal
// the text would end in the trigraph for a tilde, which C++ before C++17 replaces; building it
// from a count avoids that.
QString missingDescription() {
    return QStringLiteral("-") + QString(14, QLatin1Char('?')) + QStringLiteral("-");
}

} // namespace

ArticleFilterDialog::ArticleFilterDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFTIPIART"));
    setWindowTitle(QStringLiteral("Filtri per Anagrafica Articoli: Tipo,Classe, SottoClasse "));
    resize(640, 480);

    typesGrid = new QTableWidget(0, 3, this);
    typesGrid->setObjectName(QStringLiteral("typesGrid"));
    typesGrid->setHorizontalHeaderLabels(
        {QStringLiteral("Tipo Art."), QStringLiteral("Descrizione"), QStringLiteral("Seleziona")});
    typesGrid->verticalHeader()->setVisible(false);
    typesGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    typesGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    typesGrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);

    classEdit = new QLineEdit(this);
    classEdit->setObjectName(QStringLiteral("classEdit"));
    classEdit->setMaxLength(20);
    // textEdited comes from typing and not from setText, so the correction doesn't call this
    // handler again. Codes put in by load or pickClass don't pass here and stay as they come.
    connect(classEdit, &QLineEdit::textEdited, classEdit, [this](const QString& t) {
        if (t != t.toUpper()) classEdit->setText(t.toUpper());
    });
    // eventFilter gives this box its F2 key and the hint in the status line.
    classEdit->installEventFilter(this);
    auto* classButton = new QPushButton(QStringLiteral("..."), this);
    classButton->setObjectName(QStringLiteral("classButton"));
    classDescription = new QLabel(this);
    classDescription->setObjectName(QStringLiteral("classDescription"));
    clearClassButton = new QPushButton(QStringLiteral("Clear"), this);
    clearClassButton->setObjectName(QStringLiteral("clearClassButton"));
    subclassLabel = new QLabel(QStringLiteral("Sottoclasse Prodotto"), this);
    subclassEdit = new QLineEdit(this);
    subclassEdit->setObjectName(QStringLiteral("subclassEdit"));
    subclassEdit->setReadOnly(true);
    subclassDescription = new QLabel(this);
    subclassDescription->setObjectName(QStringLiteral("subclassDescription"));
    clearSubclassButton = new QPushButton(QStringLiteral("Clear"), this);
    clearSubclassButton->setObjectName(QStringLiteral("clearSubclassButton"));
    classOnlyRadio = new QRadioButton(QStringLiteral("Filtra per Classe "), this);
    classOnlyRadio->setObjectName(QStringLiteral("classOnlyRadio"));
    classAndSubclassRadio = new QRadioButton(QStringLiteral("Filtra per Classe+Sottoclasse "), this);
    classAndSubclassRadio->setObjectName(QStringLiteral("classAndSubclassRadio"));

    confirmButton =
        NewBarButton(this, QStringLiteral("confirmButton"), QStringLiteral("&Conferma Selezioni (F12)"));
    cancelButton = NewBarButton(this, QStringLiteral("cancelButton"), QStringLiteral("&Annulla (ALT-F4)"));
    selectionButton =
        NewBarButton(this, QStringLiteral("selectionButton"), QStringLiteral("Seleziona/Deselez."));
    auto* selectionMenu = new QMenu(selectionButton);
    QAction* none = selectionMenu->addAction(QStringLiteral("Deseleziona Tutti "));
    none->setShortcut(QKeySequence(Qt::Key_F3));
    QAction* all = selectionMenu->addAction(QStringLiteral("Seleziona Tutti"));
    all->setShortcut(QKeySequence(Qt::Key_F4));
    selectionButton->setMenu(selectionMenu);
    statusLabel = new QLabel(this);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(confirmButton);
    bar->addWidget(cancelButton);
    bar->addWidget(selectionButton);
    bar->addStretch();
    auto* classes = new QGridLayout;
    classes->addWidget(classOnlyRadio, 0, 0);
    classes->addWidget(classAndSubclassRadio, 0, 1);
    classes->addWidget(new QLabel(QStringLiteral("Classe Prodotto"), this), 1, 0);
    auto* classRow = new QHBoxLayout;
    classRow->addWidget(classEdit);
    classRow->addWidget(classButton);
    classRow->addWidget(classDescription, 1);
    classRow->addWidget(clearClassButton);
    classes->addLayout(classRow, 1, 1);
    classes->addWidget(subclassLabel, 2, 0);
    auto* subclassRow = new QHBoxLayout;
    subclassRow->addWidget(subclassEdit);
    subclassRow->addWidget(subclassDescription, 1);
    subclassRow->addWidget(clearSubclassButton);
    classes->addLayout(subclassRow, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(typesGrid, 1);
    layout->addLayout(classes);
    layout->addWidget(statusLabel);

    connect(confirmButton, &QPushButton::clicked, this, [this] {
        RunGuarded([this] {
            if (confirmSelection()) accept();
        });
    });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(selectionButton, &QPushButton::clicked, this, [this] { setAllTicked(false); });
    connect(none, &QAction::triggered, this, [this] { setAllTicked(false); });
    connect(all, &QAction::triggered, this, [this] { setAllTicked(true); });
    // A double click on any cell of the row flips its tick, so the operator needn't aim at the
    // third column.
    connect(typesGrid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        QTableWidgetItem* tick = typesGrid->item(row, 2);
        if (tick) tick->setCheckState(tick->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    connect(classButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { pickClass(); }); });
    // Empties the class and leaves the subclass alone. With a subclass still filled in,
    // confirmSelection then refuses the choice and asks for the class.
    connect(clearClassButton, &QPushButton::clicked, this, [this] {
        classEdit->clear();
        classDescription->clear();
    });
    connect(clearSubclassButton, &QPushButton::clicked, this, [this] {
        subclassEdit->clear();
        subclassDescription->clear();
    });
    connect(classEdit, &QLineEdit::editingFinished, this, [this] { RunGuarded([this] { lookUpClass(); }); });
    // clicked is not emitted by setChecked, so load, which sets the radio buttons by code, has to
    // call setSubclassShown itself. A second click on the button already chosen does arrive here
    // and empties the subclass again.
    connect(classOnlyRadio, &QRadioButton::clicked, this, [this] { setSubclassShown(false); });
    connect(classAndSubclassRadio, &QRadioButton::clicked, this, [this] { setSubclassShown(true); });
}

// The caller's filter is written in one place, after the accepted close; until then the changes
// live in filter_.
bool ArticleFilterDialog::EditFiltro(ArticleFilter& filter) {
    load(filter);
    if (exec() != QDialog::Accepted) return false;
    filter = filter_;
    return true;
}

// Rebuilds the rows from nothing, all unticked, so the ticks have to be set after it.
void ArticleFilterDialog::fillTypes() {
    typesGrid->setRowCount(0);
    const auto rows = DataModule::instance()->ReadRows(
        QStringLiteral("select dk_codalf, dk_descrizione from fttbki, fdtbki where dk_codtab = tk_codtab "
                       "and tk_codalf = ?"),
        {TypesTable});
    for (const db::Row& row : rows) {
        const int r = typesGrid->rowCount();
        typesGrid->insertRow(r);
        // Trimmed because setTicked compares for equality: a code padded with blanks would never
        // match a single character.
        auto* code = new QTableWidgetItem(row.text(QStringLiteral("DK_CODALF")).trimmed());
        code->setFlags(code->flags() & ~Qt::ItemIsEditable);
        auto* description = new QTableWidgetItem(row.text(QStringLiteral("DK_DESCRIZIONE")).trimmed());
        description->setFlags(description->flags() & ~Qt::ItemIsEditable);
        auto* tick = new QTableWidgetItem;
        // The flags are set outright, without ItemIsEditable: the cell can be ticked but takes no
        // text.
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        tick->setCheckState(Qt::Unchecked);
        typesGrid->setItem(r, 0, code);
        typesGrid->setItem(r, 1, description);
        typesGrid->setItem(r, 2, tick);
    }
}

// The rows must exist before they can be ticked, so fillTypes comes first. "AC" ticks the rows A
// and C, "*" ticks them all, and an empty text ticks none, which confirmSelection refuses until
// one is chosen. A character with no row in the table is passed over, and so drops out of the
// filter at the next confirmation.
void ArticleFilterDialog::load(const ArticleFilter& filter) {
    filter_ = filter;
    fillTypes();
    if (filter_.TipiArticolo == QLatin1String("*")) {
        setAllTicked(true);
    } else {
        // Type codes are single characters.
        for (const QChar c : filter_.TipiArticolo)
            setTicked(QString(c), true);
    }
    // Starts from class-only with empty subclass boxes, so nothing remains from an earlier load.
    // The subclass is written after setSubclassShown(true), because that call empties the boxes
    // too.
    classOnlyRadio->setChecked(true);
    setSubclassShown(false);
    classEdit->setText(filter_.Classe.trimmed());
    classDescription->clear();
    if (!classEdit->text().isEmpty()) lookUpClass();
    if (!filter_.SottoClasse.trimmed().isEmpty()) {
        classAndSubclassRadio->setChecked(true);
        setSubclassShown(true);
        subclassEdit->setText(filter_.SottoClasse.trimmed());
        // A subclass code is looked up under its class, so classEdit must be filled by now.
        const auto found = GetSottoClasse(*DataModule::instance(), classEdit->text(), subclassEdit->text());
        subclassDescription->setText(found ? found->Descrizione.trimmed() : missingDescription());
    }
    typesGrid->setFocus();
}

// An unknown code is kept and shown with the question marks; it does not stop the confirmation. An
// empty code also clears the subclass, which means nothing without a class.
void ArticleFilterDialog::lookUpClass() {
    const QString code = classEdit->text().trimmed();
    statusLabel->clear();
    if (code.isEmpty()) {
        classDescription->clear();
        subclassEdit->clear();
        subclassDescription->clear();
        return;
    }
    const auto found = GetClasse(*DataModule::instance(), code);
    classDescription->setText(found ? found->Descrizione.trimmed() : missingDescription());
}

// Empties the boxes in both directions, not just on hiding: confirmSelection reads subclassEdit
// even when it can't be seen, and a hidden leftover would end up in the filter.
void ArticleFilterDialog::setSubclassShown(bool on) {
    subclassEdit->clear();
    subclassDescription->clear();
    for (QWidget* w : std::initializer_list<QWidget*>{subclassLabel, subclassEdit, subclassDescription,
                                                      clearSubclassButton})
        w->setVisible(on);
}

// Leaving the picker without a choice changes nothing. The subclass of the choice is taken over
// only while filtering by class and subclass; otherwise its box stays empty.
void ArticleFilterDialog::pickClass() {
    const QString before = classEdit->text().trimmed();
    const auto choice = SelectClasseSottoclasse(before, this);
    if (!choice) return;
    classEdit->setText(choice->classCode.trimmed());
    classDescription->setText(choice->classDescription.trimmed());
    if (classAndSubclassRadio->isChecked()) {
        // The old subclass belongs to the old class. Going from class A to class B without
        // choosing a subclass leaves the box empty; choosing A again without one keeps the
        // subclass that was there.
        if (choice->classCode.trimmed() != before) {
            subclassEdit->clear();
            subclassDescription->clear();
        }
        if (choice->subclassCode) {
            subclassEdit->setText(choice->subclassCode->trimmed());
            subclassDescription->setText(choice->subclassDescription.trimmed());
        }
    }
}

// Relies on fillTypes having put an item in the third cell of each row it inserts.
void ArticleFilterDialog::setAllTicked(bool on) {
    for (int r = 0; r < typesGrid->rowCount(); ++r)
        typesGrid->item(r, 2)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void ArticleFilterDialog::setTicked(const QString& type, bool on) {
    for (int r = 0; r < typesGrid->rowCount(); ++r)
        if (typesGrid->item(r, 0)->text() == type)
            typesGrid->item(r, 2)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// The codes come in the order of the rows, which is also the order of the letters in TipiArticolo.
QStringList ArticleFilterDialog::tickedTypes() const {
    QStringList ticked;
    for (int r = 0; r < typesGrid->rowCount(); ++r)
        if (typesGrid->item(r, 2)->checkState() == Qt::Checked)
            ticked << typesGrid->item(r, 0)->text().trimmed();
    return ticked;
}

// Works on the copy f, so a refused choice leaves filter_ as it was. It doesn't close the dialog;
// the callers do.
bool ArticleFilterDialog::confirmSelection() {
    const QStringList ticked = tickedTypes();
    if (ticked.isEmpty()) {
        Messages::error(QStringLiteral("Nessuna Tipologia di Prodotto selezionata"));
        typesGrid->setFocus();
        return false;
    }
    ArticleFilter f = filter_;
    // All rows ticked means no limit by type. With the types A, B, C and D, ticking A and C gives
    // "AC" and an active filter, ticking the four gives "*" and an inactive one. A class switches
    // Attivo on again further down, so "*" with a class is still an active filter.
    if (ticked.size() == typesGrid->rowCount()) {
        f.Attivo = false;
        f.TipiArticolo = QStringLiteral("*");
    } else {
        f.Attivo = true;
        f.TipiArticolo = ticked.join(QString());
    }
    const QString c = classEdit->text().trimmed();
    const QString s = subclassEdit->text().trimmed();
    if (c.isEmpty() && !s.isEmpty()) {
        Messages::error(QStringLiteral("Classe Prodotto Richiesta"));
        classEdit->setFocus();
        return false;
    }
    // Cleared first, so emptying the boxes removes an earlier class and subclass from the filter.
    f.Classe.clear();
    f.SottoClasse.clear();
    if (!c.isEmpty()) {
        f.Attivo = true;
        f.Classe = c;
        if (!s.isEmpty()) f.SottoClasse = s;
    }
    filter_ = f;
    return true;
}

void ArticleFilterDialog::keyPressEvent(QKeyEvent* e) {
    // Keys with a modifier go to the base, which leaves ALT-F4 to the window instead of ticking
    // all the types.
    if (e->modifiers() == Qt::NoModifier) {
        switch (e->key()) {
        case Qt::Key_F12:
            RunGuarded([this] {
                if (confirmSelection()) accept();
            });
            return;
        case Qt::Key_F4:
            setAllTicked(true);
            return;
        case Qt::Key_F3:
            setAllTicked(false);
            return;
        default:
            break;
        }
    }
    QDialog::keyPressEvent(e);
}

// F2 is consumed here. The focus event is only observed and goes on to the box, which needs it to
// show its cursor.
bool ArticleFilterDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == classEdit) {
        if (event->type() == QEvent::FocusIn) statusLabel->setText(QStringLiteral(">>>>>F2=LISTA"));
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
            RunGuarded([this] { pickClass(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The child widgets are deleted by the QWidget destructor, when the members of this class are
// already gone. A signal sent in between, such as editingFinished from a box losing the focus,
// must not reach the lambdas above any more.
ArticleFilterDialog::~ArticleFilterDialog() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
