// The one help entry of the program. No help files ship with this build, so help is available
// only while a hook answers the requests (tests install one); callers disable every Help button
// and help command while it is not.
#pragma once

#include <cstdint>
#include <functional>

enum class shell_HelpFile { Reference, Tutorial };

// The commands a help request carries, in the values its callers compute them with.
inline constexpr std::uint32_t shell_kHelpContext = 0x0001;
inline constexpr std::uint32_t shell_kHelpContents = 0x0003;
// The context of a dialog's Help button: this base plus the dialog's template id.
inline constexpr std::uint32_t shell_kHelpDialogBase = 0x20000;

struct shell_HelpRequest {
    shell_HelpFile file = shell_HelpFile::Reference;
    std::uint32_t command = shell_kHelpContext;
    std::uint32_t context = 0; // passed on unchanged
};

// Answers help requests; true when the help was shown.
using shell_HelpHook = std::function<bool(const shell_HelpRequest&)>;

// Installs the hook (an empty one makes help unavailable again) and returns the previous one.
shell_HelpHook shell_SetHelpHook(shell_HelpHook hook);
bool shell_IsHelpAvailable();
// False when help is not available or the hook did not show it.
bool shell_ShowHelp(shell_HelpFile file, std::uint32_t command, std::uint32_t context);
