/*
 * Polls descriptor 0 through select with a zero timeout, so the call returns at once.
 */
#include "KeyPoll.h"

#include <sys/select.h>

bool isKeyPressed() {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(0, &readable);
    struct timeval noWait = {0, 0};
    return select(1, &readable, 0, 0, &noWait) > 0 && FD_ISSET(0, &readable);
}
