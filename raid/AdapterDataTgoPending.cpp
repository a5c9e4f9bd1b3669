// The adapter operations whose firmware side is not built yet answer "not served".
#include "AdapterDataTgo.h"

namespace {
template <class... T>
void unused(const T&...) {}
} // namespace

#define ADAPTER_OP(R, NAME, PARAMS, ARGS, FAIL)
#define ADAPTER_DATA_OP ADAPTER_OP
#define ADAPTER_OP_PENDING(R, NAME, PARAMS, ARGS, FAIL) \
    R AdapterDataTgo::NAME PARAMS { unused ARGS; return FAIL; }
#include "AdapterOps.def"
