#pragma once

// "Fatture Elettroniche" (TfrmEFATTELVIEW): the register rows that still need attention (files of
// a period not yet delivered, files that failed); from it a file is opened, a row rebuilt with its
// own progressive, or a file declared rejected so that the batch builds the document again.

#include <QDialog>

class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace quarvo {

class DataGrid;

class EInvoiceRegisterView : public QDialog {
    Q_OBJECT
public:
    explicit EInvoiceRegisterView(QWidget* parent = nullptr);
    ~EInvoiceRegisterView() override;
    // Recomputes the list flags and shows the form modally; refuses to open while another
    // routine holds the main connection's transaction.
    void ShowList();

    void reload();
    void showXml();
    void markRejected();
    void rebuild();

private:
    void rowChanged();
    QString current(const char* column) const;

    QDateEdit* fromDate = nullptr;
    QDateEdit* toDate = nullptr;
    QPushButton* reloadButton = nullptr;
    DataGrid* grid = nullptr;
    QLabel* selectedLabel = nullptr;
    QPushButton* showButton = nullptr;
    QPushButton* failButton = nullptr;
    QPushButton* rebuildButton = nullptr;
    QPushButton* closeButton = nullptr;
    QPlainTextEdit* errorMemo = nullptr;
};

} // namespace quarvo
