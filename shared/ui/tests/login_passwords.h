#pragma once
// The master and engineers' passwords the login and password dialogs' tests share.

#include "shared/login.h"

inline shared::LoginPasswords loginPasswords() { return {"BLUFERNO", {"QWELBRIX", "MOSKVIT"}}; }
