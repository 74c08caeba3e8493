// The log import: the import menu, the shared per-contact pipeline and the
// DXBASE, CNT1 and CNT8 readers.
#pragma once

namespace vorn {

void import_log_file();
void import_dxbase();
void import_cnt1();
void import_cnt8();

void import_reset_state();

}  // namespace vorn
