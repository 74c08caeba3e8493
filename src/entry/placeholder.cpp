// Temporary definitions until the entry module lands; delete each as it is implemented.
#include "entry/entry.h"
namespace vorn {
void add_new_labels() {}
void entry_reset_state() {}
}  // namespace vorn
