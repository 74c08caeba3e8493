// The PC timer's tick rate: the kit's clock and the speaker both count in it.
#pragma once

namespace vorn {

constexpr double TICKS_PER_SECOND = 1193182.0 / 65536.0;  // 18.2065 Hz

}  // namespace vorn
