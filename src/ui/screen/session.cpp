#include "screen/session.h"

namespace vorn {

SessionState session;

}  // namespace vorn
