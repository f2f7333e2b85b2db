#include "profile/header_checks.h"
// Being built.
