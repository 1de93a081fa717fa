#pragma once

namespace test {

/// Under LeakSanitizer, keeps the graphics driver's libraries loaded after the Engine goes. The driver keeps some of
/// what it allocates for the life of the process, and unloads before the leak check, which could then not tell whose
/// those allocations are; loaded, they match the suppressions in tests/lsan.supp. Elsewhere it does nothing.
void PinGraphicsDriver();

}  // namespace test
