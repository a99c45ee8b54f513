#pragma once

// The choice of the lines of one client's delivery note from a returned load (Tffseldett,
// "Selezione articoli da carico"): the load lines of the articles the client owns, each with
// its "Qta in DDT" (changeable, never above the loaded quantity) and its "In DDT" box.

#include "documents/TransitGoodsImport.h"

#include <QDialog>

class QTableWidget;
class QPushButton;

namespace quarvo {

class TransitLinesDialog : public QDialog {
public:
    explicit TransitLinesDialog(QWidget* parent = nullptr);

    // The form filled from the request and the lines.
    void setRequest(const ClientLinesRequest& request, const std::vector<ClientLoadLine>& lines);
    // The lines as the operator left them (read after "Conferma").
    const std::vector<ClientLoadLine>& lines() const { return lines_; }

    void SelectAll(bool on); // "Seleziona Tutti", "DeSeleziona Tutti"
    // "Conferma": every quantity read as typed and checked; the first refusal is shown and its
    // cell focused, the form stays open.
    void accept() override;

    // Tffseldett.SelectLoadLines: the form shown modally; true on "Conferma", the lines changed.
    static bool SelectLoadLines(const ClientLinesRequest& request, std::vector<ClientLoadLine>& lines,
                                QWidget* parent = nullptr);

private:
    std::vector<ClientLoadLine> lines_;
    QTableWidget* grid_;
    QPushButton* cancel_;
    class QLineEdit* supplier_;
    class QLineEdit* supplierName_;
    class QLineEdit* loadDate_;
    class QLineEdit* loadNumber_;
    class QLineEdit* client_;
    class QLineEdit* clientName_;
};

} // namespace quarvo
