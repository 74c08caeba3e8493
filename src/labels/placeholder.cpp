// Temporary definitions until the labels module lands; delete each as it is implemented.
#include "labels/labels.h"
namespace vorn {
void count_labels() {}
void delete_label_file() {}
void sort_labels() {}
void labels_reset_state() {}
}  // namespace vorn
