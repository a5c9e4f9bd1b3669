#ifndef NORVCLI_CORE_KEYPOLL_H
#define NORVCLI_CORE_KEYPOLL_H

// Whether standard input has data waiting, without reading it or waiting for it. A failing
// poll counts as no key. The terminal mode is the caller's business.
bool isKeyPressed();

#endif
