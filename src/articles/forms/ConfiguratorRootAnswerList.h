#pragma once

// The root answers of one product family (TFGmot0, "Manutenzione per famiglia:"): each new root
// answer comes with its family binding and an empty path, then its card and the path editor;
// "&Definisci (F9)" edits the path of the current one.

#include "articles/Configurator.h"

#include <QDialog>

#include <vector>

class QTableWidget;

namespace quarvo {

// Root answers of a family (TFGmot0).
class ConfiguratorRootAnswerList : public QDialog {
    Q_OBJECT
public:
    ConfiguratorRootAnswerList(int family, const QString& familyDescription, QWidget* parent = nullptr);
    // Reads the list again and moves to that answer (when listed).
    void loadList(int current = 0);
    // The current root answer; 0 on an empty list.
    int currentCode() const;
    QTableWidget* grid() const { return grid_; }

    void addRootAnswer();
    void deleteRootAnswer();
    void definePath();

private:
    int family_;
    QString familyDescription_;
    std::vector<TRISPOSTERecord> rows_;
    QTableWidget* grid_;
};

// The root answers of a family (TFGmot0.ManutenzioneFamiglia).
void ManutenzioneFamiglia(int family, const QString& familyDescription, QWidget* parent = nullptr);

} // namespace quarvo
