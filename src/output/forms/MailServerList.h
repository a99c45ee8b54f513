#pragma once

#include "output/mail/MailServers.h"

#include <QDialog>
#include <QString>

#include <optional>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace quarvo {

// The outgoing mail connections (TfrmFpops): list, edit panel and, in selection mode, the
// choice of one. The password is typed in a masked field and never shown back: it is kept in
// this workstation's secret store, and an empty field keeps the stored one.
class MailServerList : public QDialog {
    Q_OBJECT
public:
    explicit MailServerList(bool selecting, QWidget* parent = nullptr);

    // The chosen connection after "Seleziona".
    const QString& selected() const { return selected_; }

    void done(int r) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Mode { Browsing, Inserting, Editing };
    void reload(const QString& positionOn);
    void setMode(Mode mode);
    void fillEdits(const mail::MailServer& s);
    mail::MailServer editedServer() const;
    void startNew();
    void startEdit();
    void post();
    void cancelEdit();
    void select();
    const mail::MailServer* current() const;

    bool selecting_;
    Mode mode_ = Mode::Browsing;
    std::vector<mail::MailServer> rows_;
    QString selected_;

    QTableWidget* grid = nullptr;
    QGroupBox* editPanel = nullptr;
    QLineEdit* nameEdit = nullptr;
    QLineEdit* userEdit = nullptr;
    QLineEdit* passwordEdit = nullptr;
    QLineEdit* inServerEdit = nullptr;
    QLineEdit* outServerEdit = nullptr;
    QCheckBox* useProxyCheck = nullptr;
    QLineEdit* proxyNameEdit = nullptr;
    QSpinBox* proxyPortSpin = nullptr;
    QLineEdit* emailEdit = nullptr;
    QPushButton* newButton = nullptr;
    QPushButton* editButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* selectButton = nullptr;
    QPushButton* closeButton = nullptr;
};

// Shows the list of connections to choose one (SelectConnection); the chosen name, or nullopt.
std::optional<QString> SelectConnection(QWidget* parent = nullptr);
// Shows the list of connections for maintenance.
void BrowseMailServers(QWidget* parent = nullptr);

} // namespace quarvo
