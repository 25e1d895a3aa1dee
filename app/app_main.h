// AppMain: the price search application's main routine. The first call
// builds the window and runs the event loop, which ends the program; every
// later call returns 0 at once.
#pragma once

#include <cstdint>

namespace app {

int32_t AppMain();

}  // namespace app
