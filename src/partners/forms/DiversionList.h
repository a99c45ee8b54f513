#pragma once

// The due-date diversions list (TFFDiroScad): shows the rules, adds new ones through the
// card and deletes the current one.

#include <QDialog>

#include <functional>

class QPushButton;

namespace quarvo {

class DataGrid;

// Due-date diversions list (TFFDiroScad).
class DiversionList : public QDialog {
    Q_OBJECT
public:
    explicit DiversionList(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;

private:
    // Reads the rules again, on the rule of that first day and month when given.
    void readRules(int day = 0, int month = 0);
    void newRules();
    void deleteRule();

    DataGrid* rulesGrid;
    QPushButton* newButton;
    QPushButton* deleteButton;
    QPushButton* exitButton;
};

// The main menu command "&Dirottamenti Scadenze Pag.".
void BrowseDirottamenti(QWidget* parent = nullptr);

} // namespace quarvo
