/*
 * Shows and edits the question codes asked after one root answer. EditPercorso loads the path into
 * the slot edits, resolves each code to its description through checkSlot() and starts in view
 * mode; modify() unlocks the slots, and confirm() checks them all again before saving. The flag
 * modifying_ and the buttons' enabled state gate both steps, so the F9 key and the buttons obey
 * the same rules. Code 0 stands for an unused slot throughout. The dialog is accepted only after a
 * successful save.
 */
#include "articles/forms/ConfiguratorPathEditor.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/util/Messages.h"
#include "articles/forms/ConfiguratorAnswerList.h"
#include "articles/forms/ConfiguratorQuestionList.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

namespace {

DataModule& dm() {
    return *DataModule::instance();
}

} // namespace

ConfiguratorPathEditor::ConfiguratorPathEditor(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFMperco0"));
    setWindowTitle(QStringLiteral("Percorsi"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Slots are 0-based in code and 1-based on screen and in object names: i = 0 builds "Domanda1"
    // and "slotEdit1". The lambdas capture i by value, so each row keeps its own slot.
    for (int i = 0; i < PathSlotCount; ++i) {
        const QString n = QString::number(i + 1);
        grid->addWidget(new QLabel(QStringLiteral("Domanda") + n, this), i, 0);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("slotEdit") + n);
        // Nine digits at most keep the value below the int limit of 2147483647, so toInt() cannot
        // overflow on typed input.
        edit->setValidator(new QIntValidator(0, 999999999, edit));
        edit->setMaximumWidth(90);
        auto* pick = new QPushButton(QStringLiteral("?"), this);
        pick->setObjectName(QStringLiteral("questionPick") + n);
        pick->setMaximumWidth(30);
        auto* desc = new QLineEdit(this);
        desc->setObjectName(QStringLiteral("slotQuestion") + n);
        desc->setReadOnly(true);
        desc->setFocusPolicy(Qt::NoFocus);
        desc->setMinimumWidth(360);
        auto* answers = new QPushButton(QStringLiteral("Risposte"), this);
        answers->setObjectName(QStringLiteral("answersButton") + n);
        grid->addWidget(edit, i, 1);
        grid->addWidget(pick, i, 2);
        grid->addWidget(desc, i, 3);
        grid->addWidget(answers, i, 4);
        slotEdits_[static_cast<size_t>(i)] = edit;
        descriptions_[static_cast<size_t>(i)] = desc;
        pickButtons_[static_cast<size_t>(i)] = pick;
        // Checks the code when the user leaves the field or presses Enter; the flag keeps view
        // mode from querying again.
        connect(edit, &QLineEdit::editingFinished, this, [this, i] {
            if (modifying_) checkSlot(i);
        });
        connect(pick, &QPushButton::clicked, this, [this, i] { pickQuestion(i); });
        connect(answers, &QPushButton::clicked, this, [this, i] { showAnswers(i); });
    }
    layout->addLayout(grid);
    auto* bar = new QHBoxLayout;
    confirmButton_ =
        AddBarButton(this, bar, QStringLiteral("confirmButton"), QStringLiteral("Conferma [F9]"));
    modifyButton_ = AddBarButton(this, bar, QStringLiteral("modifyButton"), QStringLiteral("&Modifica"));
    exitButton_ = AddBarButton(this, bar, QStringLiteral("exitButton"), QStringLiteral("&Esci (ALT-F4)"));
    bar->addStretch();
    layout->addLayout(bar);
    connect(confirmButton_, &QPushButton::clicked, this, [this] { confirm(); });
    connect(modifyButton_, &QPushButton::clicked, this, [this] { modify(); });
    connect(exitButton_, &QPushButton::clicked, this, &QDialog::reject);
}

// A failed read ends here with false, before the dialog opens. A missing path row is no failure:
// path is then empty and the slots show the default PathSlots.
bool ConfiguratorPathEditor::EditPercorso(int rootAnswer, const QString& rootDescription) {
    rootAnswer_ = rootAnswer;
    rootDescription_ = rootDescription;
    setWindowTitle(QStringLiteral("Percorso domande per:") + rootDescription);
    std::optional<PathSlots> path;
    try {
        path = GetPercorso(dm(), rootAnswer);
    } catch (const db::DbError&) {
        Messages::error(QStringLiteral("Errore di riposizionamento 01 "));
        return false;
    }
    const PathSlots shown = path.value_or(PathSlots{});
    for (int i = 0; i < PathSlotCount; ++i) {
        slotEdits_[static_cast<size_t>(i)]->setText(QString::number(shown[static_cast<size_t>(i)]));
        // The result is ignored on purpose of viewing: a code without its question simply shows a
        // blank description, and confirm() is where it blocks.
        checkSlot(i);
    }
    applyMode(false);
    return exec() == QDialog::Accepted;
}

// Switches between view and modify. Slot edits and "?" buttons follow the mode, while "Risposte"
// is left alone and works in both. EditPercorso must set rootAnswer_ first, because the state of
// "&Modifica" depends on it.
void ConfiguratorPathEditor::applyMode(bool modifying) {
    modifying_ = modifying;
    for (int i = 0; i < PathSlotCount; ++i) {
        slotEdits_[static_cast<size_t>(i)]->setEnabled(modifying);
        pickButtons_[static_cast<size_t>(i)]->setEnabled(modifying);
    }
    confirmButton_->setEnabled(modifying);
    // Root answer 0 (an empty list of root answers) has no path to change.
    modifyButton_->setEnabled(!modifying && rootAnswer_ != 0);
    if (modifying)
        slotEdits_[0]->setFocus();
    else
        exitButton_->setFocus();
}

// Clears the description first, so a failed check never leaves the text of the previous code
// beside the new one. Code 0, or an emptied field, which toInt() also turns into 0, is valid and
// stays blank. A database error returns false just like an unknown code, but shows its own
// message.
bool ConfiguratorPathEditor::checkSlot(int slot) {
    const int q = slotEdits_[static_cast<size_t>(slot)]->text().trimmed().toInt();
    QLineEdit* desc = descriptions_[static_cast<size_t>(slot)];
    desc->clear();
    if (q == 0) return true;
    std::optional<TDOMANDERecord> question;
    try {
        question = GetDomanda(dm(), q);
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Archivio non disponibile:") + e.message());
        return false;
    }
    if (!question) return false;
    desc->setText(question->do_descri_dom.trimmed());
    return true;
}

// F9 reaches this without passing through the button, so the button's state is tested here too; it
// keeps root answer 0 from being opened for changes.
void ConfiguratorPathEditor::modify() {
    if (modifying_ || !modifyButton_->isEnabled()) return;
    applyMode(true);
}

void ConfiguratorPathEditor::confirm() {
    if (!modifying_ || !confirmButton_->isEnabled()) return;
    PathSlots path{};
    QLineEdit* wrong = nullptr;
    // The loop does not stop at the first bad slot, so each description is refreshed. The last bad
    // slot gets the focus: with slots 3 and 7 wrong, it goes to 7.
    for (int i = 0; i < PathSlotCount; ++i) {
        path[static_cast<size_t>(i)] = slotEdits_[static_cast<size_t>(i)]->text().trimmed().toInt();
        if (!checkSlot(i)) wrong = slotEdits_[static_cast<size_t>(i)];
    }
    if (wrong) {
        Messages::warning(QStringLiteral("  errato !"));
        wrong->setFocus();
        return;
    }
    // On an error the dialog stays open in modify mode with the typed codes intact, so the save
    // can be tried again.
    const QString error = SavePercorso(dm(), rootAnswer_, path);
    if (!error.isEmpty()) {
        Messages::error(QStringLiteral("Errore in POST Update/Insert:") + error);
        return;
    }
    accept();
}

// setText() does not emit editingFinished, so the description has to be refreshed by an explicit
// checkSlot().
void ConfiguratorPathEditor::pickQuestion(int slot) {
    if (!modifying_) return;
    const std::optional<TDOMANDERecord> q = SelectDomanda(rootDescription_, this);
    if (!q) return;
    slotEdits_[static_cast<size_t>(slot)]->setText(QString::number(q->do_codi_domanda));
    checkSlot(slot);
}

// Works on the code now in the field, saved or not; an unused slot has no answers to show.
void ConfiguratorPathEditor::showAnswers(int slot) {
    const int q = slotEdits_[static_cast<size_t>(slot)]->text().trimmed().toInt();
    if (q == 0) return;
    BrowseRisposte(q, descriptions_[static_cast<size_t>(slot)]->text(), this);
}

// Plain F9 means "&Modifica" in view mode and "Conferma" in modify mode. With a modifier the key
// goes on to QDialog, like the others.
void ConfiguratorPathEditor::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F9 && e->modifiers() == Qt::NoModifier) {
        if (modifying_)
            confirm();
        else
            modify();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool EditPercorso(int rootAnswer, const QString& rootDescription, QWidget* parent) {
    ConfiguratorPathEditor editor(parent);
    return editor.EditPercorso(rootAnswer, rootDescription);
}

// The child widgets are deleted by the QWidget base destructor, when this class's members are
// already gone. A line edit losing focus at that moment could still emit editingFinished, whose
// lambda reads modifying_ and slotEdits_, so the connections are dealt with here first.
ConfiguratorPathEditor::~ConfiguratorPathEditor() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
