#pragma once

// The six conversions of a web import run, in their order: web articles into articles and
// their supplier links, web users into customers and suppliers, web orders into customer
// orders, web supplier orders into supplier orders, web classes and subclasses into product
// classes and subclasses. Each is one phase (WebConversionFrame.h): all its rows or none. No
// widgets.

#include "app/records/PartnerRecords.h"

#include <QString>

#include <vector>

namespace quarvo::webimport {

class WebImportRun;

// Each: the error text of the failure that rolled the phase back, empty when it committed.
[[nodiscard]] QString ConvertWebArticles(WebImportRun& run);
[[nodiscard]] QString ConvertWebUsers(WebImportRun& run);
[[nodiscard]] QString ConvertWebCustomerOrders(WebImportRun& run);
[[nodiscard]] QString ConvertWebSupplierOrders(WebImportRun& run);
[[nodiscard]] QString ConvertWebClasses(WebImportRun& run);
[[nodiscard]] QString ConvertWebSubclasses(WebImportRun& run);

// The bank columns of a web user's IBAN (upper case) for a customer (the BANCA_ columns) or a
// supplier (the NS_BANCA_ ones): every bank column emptied, then an Italian IBAN of 27
// characters split into country and check digits, CIN, ABI and CAB, the CAB alone as branch
// code (AGENZIA_CODICE holds five characters), account, and any IBAN whole in the COD_BBAN
// column of its kind. One that failed its check (`valid` false) is kept whole only.
void SplitWebIban(const QString& iban, bool supplier, records::TFANACRecord& party, bool italian,
                  bool valid = true);

} // namespace quarvo::webimport
