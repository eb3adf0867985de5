// The end of a run whose caller has hung up. Output, input and the RIP wait
// all test carrier and end here, so it stands apart from both.
#pragma once

// A local notice, "Carrier Dropped, returning to BBS.", and the normal end.
[[noreturn]] void carrier_lost();
