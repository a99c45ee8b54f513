#pragma once

#include "app/util/SettingsCatalog.h"

#include <QDialog>
#include <QHash>
#include <QString>

class QPushButton;
class QTabWidget;
class QWidget;

namespace quarvo {

// The supervisor's settings: every setting of the catalog on the tab of its group, each with its
// caption and what it shows or does. The firm's go to the database, this workstation's to
// "qquarvo.ini"; "Conferma" stores only what was changed, all or nothing.
class SettingsForm : public QDialog {
    Q_OBJECT
public:
    explicit SettingsForm(QWidget* parent = nullptr);
    ~SettingsForm() override;

    // The field of a setting (objectName = its key).
    QWidget* field(const QString& key) const { return fields_.value(key); }

    static void ShowSettings(QWidget* parent = nullptr);

private:
    QWidget* makeField(const SettingDef& def, QWidget* parent);
    // The text of a setting's field as it would be stored (blanks around a number or colour aside).
    QString fieldText(const SettingDef& def) const;
    // Brings the field of a setting in sight, on its tab, with the focus and its text selected.
    void focusField(const QString& key);
    void save();

    QTabWidget* groupTabs = nullptr;
    QPushButton* confirmButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QHash<QString, QWidget*> fields_;
    QHash<QString, QString> shownTexts_; // the values as the form opened with them
};

} // namespace quarvo
