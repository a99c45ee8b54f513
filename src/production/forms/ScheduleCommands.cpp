#include "production/forms/ScheduleCommands.h"

#include "app/shell/CommandTable.h"
#include "app/util/Messages.h"
#include "production/forms/LineScheduleForm.h"
#include "production/forms/RequestDestinationsEditor.h"
#include "production/forms/ScheduleLineList.h"

#include <exception>
#include <functional>

namespace quarvo {

namespace {

// A form of the menu that cannot be made says so and leaves the program as it was.
void guardedMenu(const std::function<void()>& show) {
    try {
        show();
    } catch (const std::exception& e) {
        Messages::error(QStringLiteral("errore create..") + QString::fromUtf8(e.what()));
    }
}

} // namespace

void RegisterScheduleCommands(CommandTable& commands, QWidget* parent) {
    // Shown only with SwProduzione, as the menu says.
    commands.add(QStringLiteral("assemblyLines"),
                 [parent] { guardedMenu([parent] { BrowseScheduleLines(parent); }); });
    commands.add(QStringLiteral("articleRequests"),
                 [parent] { guardedMenu([parent] { BrowseRequestDestinations(parent); }); });
    commands.add(QStringLiteral("productionPlanByAssemblyLine"), [parent] { ShowLineSchedules(parent); });
}

} // namespace quarvo
