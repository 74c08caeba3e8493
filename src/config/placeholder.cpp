// Temporary definitions until the config module lands; delete each as it is implemented.
#include "config/config.h"
namespace vorn {
void configure_dialog() {}
void edit_user_lines() {}
}  // namespace vorn
