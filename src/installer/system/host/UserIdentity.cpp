#include "installer/system/UserIdentity.h"

// The native stand-in: no user and no organisation.
UserIdentity readUserIdentity()
{
    return UserIdentity{ByteString(""), ByteString("")};
}
