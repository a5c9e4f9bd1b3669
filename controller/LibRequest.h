#ifndef NORVCLI_CONTROLLER_LIBREQUEST_H
#define NORVCLI_CONTROLLER_LIBREQUEST_H

// One request of the closed storage library: a command record for GROUP and OPERATION over the
// caller's DATA buffer (LENGTH bytes, which the library fills or reads), sent through the
// controller's library transport.

#include <stdint.h>

class Controller;

// The library's status (0 success), or -1 when the controller or its transport is missing.
int sendLibRequest(Controller* controller, uint8_t group, uint8_t operation, uint32_t controllerId, void* data,
                   uint32_t length);

#endif
