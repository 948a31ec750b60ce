#pragma once
// The dialog recorder that the links tests' main() installs for the whole run.
#include "ui/dialogs.h"

ui::ScriptedDialogs& testDialogs();
