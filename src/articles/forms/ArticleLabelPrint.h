#pragma once

// The article list's "Stampa etichetta  (TEST)": the article's label on both halves, printing
// kind "FOIL", sent to the label printer of the settings. Failures are shown.

#include <QString>

class QWidget;

namespace quarvo {

// (code, description, parent): false when the label could not be written.
bool StampaEtichettaArticolo(const QString& code, const QString& description, QWidget* parent = nullptr);

} // namespace quarvo
