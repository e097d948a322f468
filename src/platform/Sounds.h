#pragma once

// Two short sounds: one for an error, one for success. Declared in Dialogs.h as PlaySound.
#include "platform/Dialogs.h"
