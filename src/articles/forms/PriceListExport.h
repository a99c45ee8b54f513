#pragma once

// "Export Listino Articoli" (TFFART2Exp): every article in a read-only grid whose caption carries
// the firm, the date and the program; the "Griglia" button exports it (xlsx, text, HTML).

#include <QDialog>

class QPushButton;

namespace quarvo {

class DataGrid;

class PriceListExport : public QDialog {
    Q_OBJECT
public:
    explicit PriceListExport(QWidget* parent = nullptr);

    DataGrid* grid() const { return articlesGrid; }
    // Reads the articles again and sets the caption; false after showing why it cannot.
    bool reopen();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    DataGrid* articlesGrid;
    QPushButton* exitButton;
};

// The main menu's "E&Xport Listino Articoli": shows the export form modally ("FFART2EXP CREATION
// ERROR:" + cause when it cannot be made).
void ShowExportListino(QWidget* parent = nullptr);

} // namespace quarvo
