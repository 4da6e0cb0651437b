// The commands of the command set that later work builds, registered as placeholders with
// their full description, and the tool bar boxes and buttons that come with them.
#pragma once

class QWidget;
class TCommandRegistry;

// Registers every pending command that no controller has registered, and a disabled stand-in
// for each pending tool bar widget; call after the controllers have registered theirs.
void RegisterPendingCommands(TCommandRegistry& commands, QWidget* window);
