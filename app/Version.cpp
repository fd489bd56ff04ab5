/*
 * Returns the version text that the build defines as QRX_VERSION.
 */
#include "app/Version.h"

const char *ProgramVersion()
{
    return QRX_VERSION;
}
