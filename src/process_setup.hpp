#pragma once

namespace kwadratowa {

// Everything the process needs before the run writes anything: the
// floating-point environment of the formulas, the signals that would end
// the run where a failed write must be reported instead, and the standard
// streams' buffers.
void set_up_process();

}  // namespace kwadratowa
