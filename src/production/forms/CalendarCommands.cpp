/*
 * Binds two menu commands and the article list's work-cycle hook to the forms they open; the
 * commands keep the `parent` pointer, so it has to outlive them.
 */
#include "production/forms/CalendarCommands.h"

#include "app/shell/CommandTable.h"
#include "articles/forms/ArticleList.h"
#include "production/LineCalendars.h"
#include "production/forms/CalendarYearForm.h"
#include "production/forms/LineList.h"
#include "production/forms/WorkCycleList.h"

namespace quarvo {

void RegisterCalendarCommands(CommandTable& commands, QWidget* parent) {
    // Shown only with SwProduzione, as the menu says. The work centres reach theirs from their list.
    commands.add(QStringLiteral("lineCalendars"), [parent] {
        // When no line is chosen, nothing opens.
        if (const auto line = SelectAssemblyLine(parent))
            ShowCalendar(line->LINEA.trimmed(), line->STABILIMENTO.trimmed(), parent);
    });
    commands.add(QStringLiteral("plantCalendar"),
                 [parent] { ShowCalendar(PlantCalendarLine, PlantCalendarDescription, parent); });
    // The hook takes its owner window at each call instead of capturing `parent`, so the work
    // cycle opens over the window that asked for it.
    ArticleList::setCommandHook(ArticleListCommand::WorkCycles,
                                [](const QString& code, const QString& description, QWidget* owner) {
                                    ShowCicliArticolo(code, description, owner);
                                    return true;
                                });
}

} // namespace quarvo
