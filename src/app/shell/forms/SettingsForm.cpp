/*
 * Builds the settings dialog from SettingsCatalog() and stores the values the operator has
 * changed. The constructor makes one tab for each group and one widget for each setting, and
 * remembers in shownTexts_ the text the setting had at that moment. save() compares the widgets
 * with those texts, checks the ones that differ and hands them to SaveSettings in a single call.
 * fields_ and shownTexts_ are both looked up by the definition's key, so a key must be unique in
 * the catalogue. A new setting needs no code here if makeField() and fieldText() know its kind.
 */
#include "app/shell/forms/SettingsForm.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/forms/ButtonGlyphs.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/shell/FirmSettings.h"
#include "app/util/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace quarvo {

namespace {

// A whole-number setting's box keeps every key typed, so that "Conferma" judges the text the
// operator sees and never a value the box made up; Up and Down (Page Up and Page Down by ten)
// step a number it holds within the setting's range.
class WholeNumberBox : public QLineEdit {
public:
    // The range limits stepping alone. The starting text is taken as it is, so a stored value
    // outside the range stays visible. The minimum must not exceed the maximum, because std::clamp
    // requires it.
    WholeNumberBox(const QString& text, int minimum, int maximum, QWidget* parent)
        : QLineEdit(text, parent), minimum_(minimum), maximum_(maximum) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        int step = 0;
        switch (event->key()) {
        case Qt::Key_Up:
            step = 1;
            break;
        case Qt::Key_Down:
            step = -1;
            break;
        case Qt::Key_PageUp:
            step = 10;
            break;
        case Qt::Key_PageDown:
            step = -10;
            break;
        default:
            break;
        }
        // The keypad flag is masked out so that the arrows on the keypad step too. With Ctrl,
        // Shift or Alt the key keeps its usual meaning in the edit.
        if (step == 0 || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        event->accept();
        bool ok = false;
        const qint64 at = text().trimmed().toLongLong(&ok);
        if (!ok) return; // not a number: left as typed for "Conferma" to name
        // Working in 64 bits keeps the sum below from overflowing even when the limits are those
        // of an int.
        const qint64 low = minimum_;
        const qint64 high = maximum_;
        // With a range of 1 to 100, Page Up takes 95 to 100. A number already outside goes to the
        // nearest limit whichever key is pressed: 500 becomes 100 and 0 becomes 1.
        const qint64 next = at < low ? low : at > high ? high : std::clamp(at + step, low, high);
        setText(QString::number(next));
    }

private:
    int minimum_;
    int maximum_;
};

} // namespace

SettingsForm::SettingsForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("settingsForm"));
    setWindowTitle(QStringLiteral("Impostazioni"));
    auto* v = new QVBoxLayout(this);
    groupTabs = new QTabWidget(this);
    groupTabs->setObjectName(QStringLiteral("groupTabs"));
    v->addWidget(groupTabs);

    // Finds the page a group already has, so the settings of a group need not be adjacent in the
    // catalogue. Tabs appear in the order in which the groups are first met.
    QHash<QString, QFormLayout*> forms;
    const ProgramSettings& s = Settings();
    for (const SettingDef& def : SettingsCatalog()) {
        QFormLayout* form = forms.value(def.group);
        if (!form) {
            auto* scroll = new QScrollArea(groupTabs);
            scroll->setWidgetResizable(true);
            auto* page = new QWidget(scroll);
            form = new QFormLayout(page);
            scroll->setWidget(page);
            groupTabs->addTab(scroll, def.group);
            forms.insert(def.group, form);
        }
        QWidget* page = form->parentWidget();
        QWidget* f = makeField(def, page);
        auto* help = new QLabel(def.help, page);
        help->setObjectName(def.key + QStringLiteral("Help"));
        help->setWordWrap(true);
        help->setStyleSheet(QStringLiteral("QLabel { color: #505050; }"));
        auto* cell = new QWidget(page);
        auto* cellLayout = new QVBoxLayout(cell);
        cellLayout->setContentsMargins(0, 0, 0, 6);
        cellLayout->setSpacing(1);
        cellLayout->addWidget(f);
        cellLayout->addWidget(help);
        // A check box carries the caption itself, so its row gets no label.
        form->addRow(def.kind == SettingKind::Switch ? QString() : def.caption, cell);
        fields_.insert(def.key, f);
        // Taken from SettingText(), as the widget's own value is, so that both sides of the
        // comparison in save() start from the same text.
        shownTexts_.insert(def.key, SettingText(def, s));
    }

    auto* bar = new QHBoxLayout;
    bar->addStretch();
    confirmButton = AddBarButton(this, bar, QStringLiteral("confirmButton"), QStringLiteral("F9 Conferma"));
    cancelButton = AddBarButton(this, bar, QStringLiteral("cancelButton"), QStringLiteral("Annulla"));
    LoadGlyphConferma(confirmButton);
    LoadGlyphAnnulla(cancelButton);
    v->addLayout(bar);
    connect(confirmButton, &QPushButton::clicked, this, &SettingsForm::save);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* f9 = new QShortcut(QKeySequence(Qt::Key_F9), this);
    connect(f9, &QShortcut::activated, this, &SettingsForm::save);
    resize(760, 600);
}

// Makes the widget that suits the setting's kind and fills it with the current value. fieldText()
// is the reverse step, so the two must agree on how a value is held in the widget.
QWidget* SettingsForm::makeField(const SettingDef& def, QWidget* parent) {
    const QString value = SettingText(def, Settings());
    QWidget* w = nullptr;
    switch (def.kind) {
    case SettingKind::Switch: {
        auto* c = new QCheckBox(def.caption, parent);
        c->setChecked(value == QLatin1String("1"));
        w = c;
        break;
    }
    case SettingKind::Integer:
        w = new WholeNumberBox(value, def.minimum, def.maximum, parent);
        break;
    case SettingKind::Choice: {
        auto* cb = new QComboBox(parent);
        // The operator sees the caption, while the stored value travels as item data, which is
        // what fieldText() reads back.
        for (const SettingChoice& c : def.choices)
            cb->addItem(c.caption, c.value);
        int at = cb->findData(value);
        // A value the list does not offer is shown as it is, so that it is not changed unseen.
        if (at < 0) {
            cb->addItem(value, value);
            at = cb->count() - 1;
        }
        cb->setCurrentIndex(at);
        w = cb;
        break;
    }
    case SettingKind::Text:
    case SettingKind::Colour: {
        auto* e = new QLineEdit(value, parent);
        // A length of zero or less sets no limit of its own and leaves the default of QLineEdit.
        if (def.maxLength > 0) e->setMaxLength(def.maxLength);
        w = e;
        break;
    }
    }
    w->setObjectName(def.key);
    w->setToolTip(def.help);
    return w;
}

QString SettingsForm::fieldText(const SettingDef& def) const {
    QWidget* w = fields_.value(def.key);
    if (auto* c = qobject_cast<QCheckBox*>(w))
        return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto* cb = qobject_cast<QComboBox*>(w)) return cb->currentData().toString();
    // WholeNumberBox is matched here too, being a QLineEdit. Spaces around a whole number or a
    // colour are dropped, so " 12 " reads as "12", but in a free text they belong to the value.
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return def.kind == SettingKind::Text ? e->text() : e->text().trimmed();
    // Without a widget the remembered text is returned, so save() sees the setting as unchanged.
    return shownTexts_.value(def.key);
}

void SettingsForm::focusField(const QString& key) {
    QWidget* w = fields_.value(key);
    if (!w) return;
    for (int i = 0; i < groupTabs->count(); ++i) {
        // The box sits inside a scroll area on one of the tabs, so its tab is brought forward and
        // scrolled to it before it takes the focus.
        if (!groupTabs->widget(i)->isAncestorOf(w)) continue;
        groupTabs->setCurrentIndex(i);
        if (auto* scroll = qobject_cast<QScrollArea*>(groupTabs->widget(i))) scroll->ensureWidgetVisible(w);
    }
    w->setFocus();
    // With the text selected, the next key typed replaces the refused value.
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
}

void SettingsForm::save() {
    SettingValues changed;
    for (const SettingDef& def : SettingsCatalog()) {
        QString text = fieldText(def);
        // Skipping comes before the check, so a stored value that the check would refuse does not
        // block saving the other settings.
        if (text == shownTexts_.value(def.key)) continue;
        // The service's own check, here so that the box holding the refused value gets the focus.
        if (const QString error = SettingTextError(def, text); !error.isEmpty()) {
            Messages::error(error);
            focusField(def.key);
            return;
        }
        // "+7" or "007" is the number 7, stored as the program writes it.
        if (def.kind == SettingKind::Integer) text = QString::number(text.toInt());
        // Compared again because the number may have been rewritten: "007" typed over "7" becomes
        // "7" and is no change.
        if (text != shownTexts_.value(def.key)) changed.append({def.key, text});
    }
    // With nothing to store the dialog closes as confirmed and SaveSettings is not called.
    if (changed.isEmpty()) {
        accept();
        return;
    }
    // A failure can arrive as a returned text or as a DbError. Both end in the same message, and
    // the dialog stays open with the edits in place.
    QString error;
    try {
        error = SaveSettings(DM1(), Settings().ProgramFolder + QStringLiteral("qquarvo.ini"), changed,
                             Settings());
    } catch (const db::DbError& e) {
        error = e.message();
    }
    if (!error.isEmpty()) {
        Messages::error(error);
        return;
    }
    accept();
}

void SettingsForm::ShowSettings(QWidget* parent) {
    SettingsForm form(parent);
    form.exec();
}

SettingsForm::~SettingsForm() {
    // This has to happen in the destructor's body: the members, fields_ among them, are destroyed
    // right after it, while the child widgets live on until the QWidget base deletes them.
    DisconnectFromChildren(this);
}

} // namespace quarvo
