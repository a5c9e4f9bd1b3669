// The parser registrations, one per parser class, in registration order. Each command parser's
// issue adds its class's row here; the codes it serves come from its own commandIds().

#include "ParserFactory.h"
