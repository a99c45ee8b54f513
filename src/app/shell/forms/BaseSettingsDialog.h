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
    enum Mode { ModeView = 7, ModeInsert = 1, ModeModify = 2 };

    explicit BaseSettingsDialog(QWidget* parent = nullptr);

    // Reads the row and shows it read-only (mode 7); false ("Dati non accessibili !") on failure.
    bool loadView();
    int mode() const { return mode_; }
    QLineEdit* qtaEdit(int digit) const { return EdQta[static_cast<size_t>(digit)]; }
    QLineEdit* annoCorrenteEdit() const { return EdAnnoCorrente; }
    QLineEdit* annoPosizionamentoEdit() const { return EdAnnoPosizionamento; }

    static void ShowBaseSettings(QWidget* parent = nullptr);

public slots:
    void BBModificaClick();
    void BBConfermaClick();

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void setEditable(bool on);

    int mode_ = ModeView;
    std::array<QLineEdit*, 10> EdQta{};
    QLineEdit* EdAnnoCorrente;
    QLineEdit* EdAnnoPosizionamento;
    QPushButton* BBModifica;
    QPushButton* BBConferma;
    QPushButton* BBAnnulla;
};

} // namespace quarvo
