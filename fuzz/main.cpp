// libFuzzer's entry for one target, chosen when it is built.
#include "targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    return qmfuzz::QM_FUZZ_ENTRY(data, size);
}
