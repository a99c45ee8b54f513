#pragma once

// "Dati di base": the quantity conversion table and the two years of the FSTAT row.

#include <QDialog>

#include <array>

class QLineEdit;
class QPushButton;

namespace quarvo {

// The base settings dialog (TFFSTAT).
class BaseSettingsDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { View, Insert, Modify };

    explicit BaseSettingsDialog(QWidget* parent = nullptr);

    // Reads the row and shows it read-only; false ("Dati non accessibili !") on failure.
    bool loadView();
    Mode mode() const { return mode_; }

    static void ShowBaseSettings(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private slots:
    void startModify(); // "&Modifica": the row as stored now, editable
    void save();        // "&Conferma" or Insert

private:
    void setEditable(bool on);

    Mode mode_ = Mode::View;
    std::array<QLineEdit*, 10> quantityCodeEdits{};
    QLineEdit* currentYearEdit;
    QLineEdit* positioningYearEdit;
    QPushButton* modifyButton;
    QPushButton* confirmButton;
    QPushButton* closeButton;
};

} // namespace quarvo
