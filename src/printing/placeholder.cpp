// Temporary definitions until the printing module lands; delete each as it is implemented.
#include "printing/printing.h"
namespace vorn {
void print_all_labels() {}
void align_printer() {}
void printing_reset_state() {}
}  // namespace vorn
