// The commands of the command set whose behaviour is not built yet, described in full so that
// the menus are complete today: each is shown disabled until the controller that builds it
// registers it under the same name (and then its entry here is deleted). A name that is
// registered already is left as it is.
#include "PendingCommands.h"

#include "TCommandRegistry.h"

namespace {

// clang-format off
const TCommand kPending[] = {
    // Help
    {.name = "actGoToFacebook", .category = "HelpActions",
     .caption = QT_TR_NOOP("Open Quillan on Facebook...")},
};
// clang-format on

}  // namespace

void RegisterPendingCommands(TCommandRegistry& commands, QWidget* /*window*/) {
    for (const TCommand& command : kPending)
        commands.RegisterPlaceholder(command);
}
