#include <vandrilo/version.h>

namespace vandrilo {

const char* VersionString()
{
    return VANDRILO_VERSION_STRING;
}

} // namespace vandrilo
