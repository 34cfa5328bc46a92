#pragma once

namespace kwadratowa {

// Everything the process needs before the run writes anything: the
// floating-point environment of the formulas, and the signals that would end
// the run where a failed write must be reported instead.
void set_up_process();

}  // namespace kwadratowa
