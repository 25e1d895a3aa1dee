// The text of the About box, its lines parted by CR alone.
#pragma once

#include "framework/runtime/text.h"

namespace app {

fw::Text AboutText();

}  // namespace app
