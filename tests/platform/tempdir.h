#pragma once
// The tests' private folder lives in tests/common; this name stays for
// tests written against it.
#include "common/tempdir.h"
