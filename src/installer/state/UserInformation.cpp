/*
 * Defers reading the user's name and organisation: the start only sets a pending flag, and the
 * first useUserInformation call clears it and reads both once.
 */
#include "installer/state/UserInformation.h"

#include "installer/state/InstallerState.h"
#include "installer/system/UserIdentity.h"

void readUserInformationWhenUsed()
{
    gInstallerContext.userInformationPending = true;
}

void useUserInformation()
{
    InstallerContext& context = gInstallerContext;
    if (!context.userInformationPending)
        return;
    context.userInformationPending = false;
    UserIdentity identity = readUserIdentity();
    context.userName = identity.name;
    context.organisation = identity.organisation;
}
