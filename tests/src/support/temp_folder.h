// The temporary folder of the test fixture, for the host tests.
#pragma once

#include "tests/support/temp_folder.h"
