/* The library's header as a C host includes it. */
#include "libs/quormmsemu/QuorMms.h"

#include <stddef.h>

int QuorMmsHeaderSizesInC(size_t* systemParam, size_t* openArg)
{
    QuorMmsOpenArg arg = {0};
    QuorMmsEventCallback callback = NULL;
    arg.eventCallback = callback;
    *systemParam = sizeof(QuorMmsSystemParam);
    *openArg = sizeof arg;
    return (int)offsetof(QuorMmsSystemParam, fitToDisplay);
}
