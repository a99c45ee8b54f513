#pragma once

// The material that clients still have to send for work done on their account
// (TFRicMateriale, "Richieste materiale a Cliente "): the planned rows of origin "RMCLI" of one
// client or of all, read only.

#include <QDialog>

#include <functional>
#include <optional>
#include <utility>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quarvo {

class DataGrid;
class PlanningStatusPanel;

class ClientMaterialForm : public QDialog {
    Q_OBJECT
public:
    // The customer pick of the partners' forms: code and name, nullopt when left.
    using CustomerPicker = std::function<std::optional<std::pair<QString, QString>>(QWidget* parent)>;
    static void setCustomerPicker(CustomerPicker picker);

    explicit ClientMaterialForm(QWidget* parent = nullptr);

    ~ClientMaterialForm() override;

    // BrowseCliente / BrowseTutti: shows the rows of that client, or of every client.
    void BrowseCliente(const QString& code, const QString& name);
    void BrowseTutti();

    // "&Visualizza": loads the rows of the client typed (all when none).
    void show_();

private:
    void browse(const QString& code, const QString& name);
    void closeRows();
    void customerTyped();
    void pickCustomer();
    void currentChanged();

    QLineEdit* customerEdit_ = nullptr;
    QLineEdit* customerName_ = nullptr;
    QPushButton* showButton_ = nullptr;
    DataGrid* grid_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    PlanningStatusPanel* status_ = nullptr;
    bool customerChanged_ = false;
};

} // namespace quarvo
