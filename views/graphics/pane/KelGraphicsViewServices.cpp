/*
 * Builds the one shared service table on the first call.
 */
#include "views/graphics/pane/KelGraphicsViewServices.h"

KelGraphicsViewServices& KelGetGraphicsViewServices()
{
    static KelGraphicsViewServices services;
    return services;
}
