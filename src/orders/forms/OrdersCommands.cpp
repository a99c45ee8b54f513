#include "orders/forms/OrdersCommands.h"

#include "app/data/DataModule.h"
#include "app/shell/CommandTable.h"
#include "orders/forms/OpenOrdersForm.h"
#include "orders/forms/OrderBacklogForm.h"

#include <memory>

namespace quarvo {

namespace {

using Browse = std::function<void(const QString& article, const QString& articleDescription,
                                  const QString& customer, const QString& customerName)>;
// A browse on a form made for one use of a menu entry; the form goes with it.
using NewBrowse = std::function<Browse()>;

// The four ways the menu opens a list: all; by article, by customer, or by both, repeated until
// a pick is left. In the pair, a left article pick starts again from the customer.
void addLoops(CommandTable& commands, const char* all, const char* byArticle, const char* byCustomer,
              const char* byBoth, QWidget* parent, OrderListPickers pickers, const NewBrowse& newBrowse) {
    commands.add(QString::fromLatin1(all), [newBrowse] { newBrowse()({}, {}, {}, {}); });
    if (pickers.article)
        commands.add(QString::fromLatin1(byArticle), [newBrowse, pickers, parent] {
            const Browse browse = newBrowse();
            while (const auto a = pickers.article(parent))
                browse(a->first, a->second, {}, {});
        });
    if (pickers.customer)
        commands.add(QString::fromLatin1(byCustomer), [newBrowse, pickers, parent] {
            const Browse browse = newBrowse();
            while (const auto c = pickers.customer(parent))
                browse({}, {}, c->first, c->second);
        });
    if (pickers.article && pickers.customer)
        commands.add(QString::fromLatin1(byBoth), [newBrowse, pickers, parent] {
            const Browse browse = newBrowse();
            while (const auto c = pickers.customer(parent))
                if (const auto a = pickers.article(parent)) browse(a->first, a->second, c->first, c->second);
        });
}

} // namespace

void RegisterOrdersCommands(CommandTable& commands, QWidget* parent, OrderListPickers pickers) {
    addLoops(
        commands, "customerOrderBacklogAll", "customerOrderBacklogByArticle",
        "customerOrderBacklogByCustomer", "customerOrderBacklogByArticleCustomer", parent, pickers, [parent] {
            auto form = std::make_shared<OrderBacklogForm>(DM1(), parent);
            return Browse([form](const QString& a, const QString& ad, const QString& c, const QString& cn) {
                form->BrowseOpenLines(QStringLiteral("C"), a, ad, c, cn);
            });
        });
    // The supplier orders' backlog: the same list of the supplier types, picked by supplier.
    OrderListPickers suppliers = pickers;
    suppliers.customer = pickers.supplier;
    addLoops(commands, "supplierOrderBacklogAll", "supplierOrderBacklogByArticle",
             "supplierOrderBacklogBySupplier", "supplierOrderBacklogByArticleSupplier", parent, suppliers,
             [parent] {
                 auto form = std::make_shared<OrderBacklogForm>(DM1(), parent);
                 return Browse(
                     [form](const QString& a, const QString& ad, const QString& c, const QString& cn) {
                         form->BrowseOpenLines(QStringLiteral("F"), a, ad, c, cn);
                     });
             });
    addLoops(commands, "openCustomerOrdersAll", "openCustomerOrdersByArticle", "openCustomerOrdersByCustomer",
             "openCustomerOrdersByArticleCustomer", parent, pickers, [parent] {
                 auto form = std::make_shared<OpenOrdersForm>(DM1(), parent);
                 return Browse(
                     [form](const QString& a, const QString& ad, const QString& c, const QString& cn) {
                         form->BrowseOrdiniAperti(QStringLiteral("C"), a, ad, c, cn);
                     });
             });
    // The internal production orders, of every customer.
    commands.add(QStringLiteral("internalProductionOrders"), [parent] {
        OpenOrdersForm form(DM1(), parent);
        form.ShowInternalOrders({}, {});
    });
}

} // namespace quarvo
