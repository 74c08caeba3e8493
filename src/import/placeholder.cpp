// Temporary definitions until the import module lands; delete each as it is implemented.
#include "import/import.h"
namespace vorn {
void import_log_file() {}
void import_reset_state() {}
}  // namespace vorn
