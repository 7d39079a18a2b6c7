/*
 * Runs an action and turns a refused registry write into an error box owned by owner. Any other
 * exception passes through.
 */
#include "UserAction.h"

#include "AppContext.h"
#include "Dialogs.h"
#include "tarn_REG.h"

bool runUserAction(const AppContext& context, QWidget* owner, const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const tarn_REG::RegistryWriteError& error) {
        // Without dialogs in the context, the global platform dialogs show the error.
        platform::Dialogs& dialogs = context.dialogs ? *context.dialogs : platform::dialogs();
        dialogs.messageBox(owner, error.text(), context.AppTitle, platform::MsgIcon::Error);
        return false;
    }
}
