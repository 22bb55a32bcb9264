#pragma once
// Who uses the computer: the user's name (the display name where the system keeps one) and the
// organisation the system is registered to; each empty where the system tells none.
#include "installer/text/ByteString.h"

struct UserIdentity {
    ByteString name;
    ByteString organisation;
};

UserIdentity readUserIdentity();
